# Sources of mainwindow/ for the Contact library.
