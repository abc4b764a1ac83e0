#pragma once
// The measure of the benchmarks: the median of three runs, avant run untimed before each.
#include <QElapsedTimer>
#include <QVector>
#include <algorithm>
#include <functional>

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
