#pragma once
// The database connections that the main windows hold for the whole run. They are listed here
// so that a change of the database folder during the run moves all of them together, and so
// that the data transfer closes all of them before it copies the file.
#include <functional>

class Connexion;

namespace connexionsbase {

// A window lists its connection when it points it at the database, in the order the windows
// load; apres (optional) redisplays what the window shows once the connection has moved.
void inscrire(Connexion* c, std::function<void()> apres = {});
void retirer(Connexion* c);  // when the window goes
int nombre();

// Every listed connection is pointed at g::fichierBase() and its record source run again;
// then the windows redisplay. Errors of one connection do not stop the others.
void suivreCheminBase();
// Closes every listed connection, errors ignored.
void fermerTout();

}  // namespace connexionsbase
