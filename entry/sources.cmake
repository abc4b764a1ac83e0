# Sources of entry/ for the Contact library.
