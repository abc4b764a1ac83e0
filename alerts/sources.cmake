# Sources of alerts/ for the Contact library.
