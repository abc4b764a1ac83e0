#pragma once
// The measure of the benchmarks: the median of three runs, avant run untimed before each.
#include <QElapsedTimer>
#include <QFile>
#include <QVector>
#include <algorithm>
#include <functional>
#include <malloc.h>

inline qint64 mediane(const std::function<void()>& avant, const std::function<void()>& mesure) {
  QVector<qint64> t;
  for (int i = 0; i < 3; ++i) {
    avant();
    QElapsedTimer chrono;
    chrono.start();
    mesure();
    t << chrono.elapsed();
  }
  std::sort(t.begin(), t.end());
  return t[1];
}

// The process's resident memory (VmRSS) or its peak since the last reset (VmHWM), in kB; -1
// where /proc does not tell.
inline qint64 memoireKo(const char* champ) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray cle = QByteArray(champ) + ':';
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(cle)) return l.mid(cle.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// What a run adds at most to the resident memory, in MB: the freed memory handed back to the
// system and the peak reset (Linux's clear_refs) before it, the peak read after it; -1 where
// the peak cannot be reset.
struct Pic {
  qint64 debut = -1;
  Pic() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly) && f.write("5") == 1) debut = memoireKo("VmRSS");
  }
  qint64 mo() const {
    const qint64 pic = memoireKo("VmHWM");
    return debut < 0 || pic < 0 ? -1 : (pic - debut + 512) / 1024;
  }
};

// mediane() with, beside it, the median of what each run added to the resident memory at its
// peak (avant left out).
struct Mesure {
  qint64 ms = 0, mo = 0;
};
inline Mesure medianes(const std::function<void()>& avant, const std::function<void()>& mesure) {
  QVector<qint64> t, m;
  for (int i = 0; i < 3; ++i) {
    avant();
    const Pic pic;
    QElapsedTimer chrono;
    chrono.start();
    mesure();
    t << chrono.elapsed();
    m << pic.mo();
  }
  std::sort(t.begin(), t.end());
  std::sort(m.begin(), m.end());
  return {t[1], m[1]};
}
