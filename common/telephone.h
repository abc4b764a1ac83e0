#pragma once
// Telephone number text: the form in which every number column of Adresse is stored.
#include <QString>

// Drops every character but the digits, then puts the digits in pairs from the left joined
// by liaison (g::LiaisonTel); an odd count puts the first digit alone; an empty liaison
// gives the digits run together. "01 23.45-67 89" with "." gives "01.23.45.67.89".
QString texteTelephone(const QString& numero, const QString& liaison);
