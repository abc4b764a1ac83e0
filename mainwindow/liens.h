#pragma once
// The card's two links. A web address opens only as an http or https URL ("http://" put
// before an address given without a scheme); an e-mail address becomes a "mailto:" URL built
// by QUrl, with no query part. Anything else is not opened.
#include <QUrl>
#include <optional>

std::optional<QUrl> urlWeb(const QString& adresse);
std::optional<QUrl> urlMail(const QString& adresse);

// What was not done when nothing opens them, before the reason: "La messagerie n'a pas pu être
// ouverte pour écrire à <adresse>", "Le site <adresse> n'a pas pu être ouvert".
QString texteCourrielPasOuvert(const QString& adresse);
QString texteSitePasOuvert(const QString& adresse);
