#pragma once
// Who has a database open. SQLite holds no lock while a connection sits idle, so every program
// that opens Contact.mdb also keeps a shared lock on a small marker file beside it (an open file
// description lock: the system drops it when the program ends, even after a crash, and a network
// file system that supports locks carries it to the other computers sharing the folder). The
// maintenance tool takes it exclusively: refused while a program has the database open, and
// the others wait for it, then are told that a repair is under way.
#include <QString>

namespace verrou {

// The marker file of a database: ".<name>.verrou" in the database's folder.
QString fichierMarque(const QString& base);

// A lock held while the object lives.
class Verrou {
 public:
  enum class Etat {
    Tenu,      // held
    Occupe,    // another program holds it the other way
    SansMarque,  // the marker cannot be made or opened here (a read-only folder)
  };
  Verrou() = default;
  // attente: how long to try again while the lock is held the other way (milliseconds).
  Verrou(const QString& base, bool exclusif, int attente = 0);
  ~Verrou();
  Verrou(Verrou&& autre) noexcept;
  Verrou& operator=(Verrou&& autre) noexcept;
  Verrou(const Verrou&) = delete;
  Verrou& operator=(const Verrou&) = delete;
  bool tenu() const { return fd_ >= 0; }
  Etat etat() const { return etat_; }
  QString detail() const { return detail_; }
  void lacher();

 private:
  int fd_ = -1;
  Etat etat_ = Etat::SansMarque;
  QString detail_;
};

// Shared lock of a program that uses the database: Occupe while the maintenance tool holds it
// after waiting up to attente. SansMarque lets the program go on: nothing can be repaired in a
// folder where the marker cannot be made.
inline Verrou utiliser(const QString& base, int attente = 0) { return Verrou(base, false, attente); }
// Exclusive lock of the maintenance tool: Occupe while another program has the database open.
inline Verrou reserver(const QString& base) { return Verrou(base, true); }

}  // namespace verrou
