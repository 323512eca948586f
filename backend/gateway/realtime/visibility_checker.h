#pragma once
// Whether a changed row may be read under a subscriber's claims: the role's
// SELECT privilege on the table and, with row security on, the table's SELECT
// policies evaluated on the row itself under that role and claims (so deleted
// rows are judged too).

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace gateway {

class Database;

class VisibilityChecker {
public:
    explicit VisibilityChecker(Database& database);

    QCoro::Task<bool> visible(QString schema, QString table, QJsonObject record, QJsonObject claims);

private:
    struct Rule {
        bool allowed = false;      // no privilege or no permissive policy → false
        bool unconditional = false;
        QString expression;        // boolean SQL over alias named after the table
        QDateTime loadedAt;
    };
    QCoro::Task<Rule> ruleFor(const QString& schema, const QString& table, const QByteArray& role);

    Database& database_;
    QHash<QString, Rule> rules_;  // schema.table/role
};

}  // namespace gateway
