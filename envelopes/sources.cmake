# Sources of envelopes/ for the Contact library.
