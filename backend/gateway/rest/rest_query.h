#pragma once
// Parsed REST query: the select tree (columns, aliases, casts, embedded
// resources with FK hints and !inner), filters and logic trees, order, limit
// and offset, per embedding path ("" is the top level).

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace gateway {

struct SelectItem {
    enum Kind { Star, Column, Embed } kind = Star;
    QString column;    // column or json path ("data->a->>b") for Column
    QString alias;
    QString cast;
    QString relation;  // Embed: table or FK column name
    QString hint;      // Embed: FK name or column after '!'
    bool inner = false;
    std::vector<SelectItem> children;
    QString key() const { return alias.isEmpty() ? relation : alias; }
};

struct Condition {
    QString column;
    bool negate = false;
    QString op;        // eq, neq, gt, …
    QString modifier;  // any / all
    QString value;
};

struct LogicNode {
    enum Kind { Leaf, And, Or } kind = Leaf;
    bool negate = false;
    Condition condition;
    std::vector<LogicNode> children;
};

struct OrderTerm {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

struct NodeOptions {
    std::vector<LogicNode> filters;  // and-ed
    std::vector<OrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

struct RestQuery {
    // Deepest parenthesised nesting a select or logic tree may have, and the
    // most "->" steps of a JSON path.
    static constexpr int kMaxNesting = 32;
    static constexpr int kMaxJsonPath = 32;
    std::vector<SelectItem> select;
    QHash<QString, NodeOptions> nodes;  // embedding path ("", "a", "a.b") → options
    QString onConflict;
    QString columns;

    // Embedded resources of the select, at every depth.
    int embedCount() const;

    // Reads every query item; keys in `skip` (function arguments) are left out.
    // Throws HttpError 400 PGRST100 on bad syntax.
    static RestQuery parse(const QList<QPair<QString, QString>>& items, const QStringList& skip = {});
    static std::vector<SelectItem> parseSelect(const QString& text);
    static Condition parseCondition(const QString& column, const QString& text);
    static LogicNode parseLogic(const QString& op, bool negate, const QString& text);
    static std::vector<OrderTerm> parseOrder(const QString& text);
    static QStringList splitTopLevel(const QString& text, QChar sep = u',');
    // Throws 400 PGRST100 when the text nests parentheses deeper than kMaxNesting.
    static void checkNesting(const QString& text);
};

}  // namespace gateway
