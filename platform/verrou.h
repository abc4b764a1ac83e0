#pragma once
// Who has a database open. SQLite holds no lock while a connection sits idle, so every program
// that opens Contact.mdb also keeps a shared lock on a small marker file of the temporary folder
// named after the database's full path (flock: the system drops it when the program ends, even
// after a crash). The maintenance tool asks for it exclusively: refused while a program of this
// machine has the database open.
#include <QString>

namespace verrou {

// The marker file of a database (QDir::tempPath()/Contact-<hash>.verrou).
QString fichierMarque(const QString& base);

// A lock held while the object lives; tenu() false when it could not be taken.
class Verrou {
 public:
  Verrou() = default;
  Verrou(const QString& base, bool exclusif);
  ~Verrou();
  Verrou(Verrou&& autre) noexcept;
  Verrou& operator=(Verrou&& autre) noexcept;
  Verrou(const Verrou&) = delete;
  Verrou& operator=(const Verrou&) = delete;
  bool tenu() const { return fd_ >= 0; }
  void lacher();

 private:
  int fd_ = -1;
};

// Shared lock of a program that uses the database; never waits, and a failure only means that
// the maintenance tool holds it.
inline Verrou utiliser(const QString& base) { return Verrou(base, false); }
// Exclusive lock of the maintenance tool; not held when another program has the database open.
inline Verrou reserver(const QString& base) { return Verrou(base, true); }

}  // namespace verrou
