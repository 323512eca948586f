#pragma once
// Row filter of a postgres-changes subscription: "column=op.value" with op one
// of eq, neq, lt, lte, gt, gte, in ("in.(a,b)"). An empty filter matches all.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace gateway {

class ChangeFilter {
public:
    // Throws std::invalid_argument with a Spanish message on bad syntax.
    static ChangeFilter parse(const QString& text);
    bool matches(const QJsonObject& record) const;
    bool isEmpty() const { return column_.isEmpty(); }

private:
    QString column_;
    QString op_;
    QStringList values_;
};

}  // namespace gateway
