#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// Tolerant readers of the list-style dictionaries: a missing number is 0, a missing flag false,
// a missing dictionary or array empty.
namespace lists::style {

double number(const QJsonObject &object, const QString &key);
qint64 integer(const QJsonObject &object, const QString &key);
bool flag(const QJsonObject &object, const QString &key);
QJsonObject object(const QJsonObject &object, const QString &key);
QJsonArray array(const QJsonObject &object, const QString &key);
// The "%@" text of a value; empty when absent or null.
QString text(const QJsonValue &value);
// The width list cells measure against: the main screen's.
double screenWidth();

} // namespace lists::style
