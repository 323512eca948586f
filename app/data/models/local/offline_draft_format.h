#pragma once
// The map a queued sale's draft is stored in (camel-case keys), and back.
// draftFromMap throws FormatException when a required key is missing or a
// value has the wrong kind.

#include <QtCore/QJsonObject>

struct VentaDraft;

QJsonObject draftToMap(const VentaDraft& draft);
VentaDraft draftFromMap(const QJsonObject& map);
