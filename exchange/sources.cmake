# Sources of exchange/ for the Contact library.
