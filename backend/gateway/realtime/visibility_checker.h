#pragma once
// Whether a changed row may be read under a subscriber's claims: the role's
// SELECT privilege on the table (or some of its columns) and, with row security on, the table's SELECT
// policies evaluated on the row itself under that role and claims (so deleted
// rows are judged too). A visible row comes with the columns the role may read.

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace gateway {

class Database;

class VisibilityChecker {
public:
    explicit VisibilityChecker(Database& database);

    // The readable columns ([{name, type}] in table order) when the row is
    // visible, nothing when it is not.
    QCoro::Task<std::optional<QJsonArray>> visibleColumns(QString schema, QString table, QJsonObject record,
                                                          QJsonObject claims);

private:
    struct Rule {
        bool allowed = false;      // no privilege or no permissive policy → false
        bool unconditional = false;
        QString expression;        // boolean SQL over alias named after the table
        QJsonArray columns;        // columns the role may select: {name, type}
        QDateTime loadedAt;
    };
    QCoro::Task<Rule> ruleFor(const QString& schema, const QString& table, const QByteArray& role);

    Database& database_;
    QHash<QString, Rule> rules_;  // schema.table/role
};

}  // namespace gateway
