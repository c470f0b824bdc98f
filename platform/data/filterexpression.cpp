/*
 * Parses a filter text into a tree of nodes and tests stored rows against it. Parser reads tokens
 * one ahead through advance and builds the tree by recursive descent. It turns each literal into a
 * Cell of the compared field's type once, at parse time. Evaluate then walks the tree for each row
 * and reads cells through the RowLayout. A node's field is an index into the field list given to
 * parse and is used as the layout's column, so that list must follow the layout's column order.
 * Every syntax or conversion problem throws DatabaseError quoting the whole text.
 */
#include "platform/data/filterexpression.h"

#include "platform/data/datapacket.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/formatsettings.h"
#include "platform/os/codepage.h"

#include <QDateTime>

#include <cstring>

namespace platform::data {

enum class Op
{
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge
};

// One tree node: And and Or use both children, Not uses only left, Compare uses field, op and
// value, and the null tests use only field.
struct FilterExpression::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare,
        IsNull,
        IsNotNull
    } kind = Compare;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    Cell value;
};

namespace {

// Every message quotes the full filter text, followed by the reason.
[[noreturn]] void bad(const QString &text, const QString &why)
{
    throw DatabaseError(QStringLiteral("Invalid filter expression \"%1\": %2").arg(text, why));
}

struct Token
{
    enum Kind
    {
        End,
        Name,
        Number,
        String,
        Operator,
        Open,
        Close
    } kind = End;
    QString text;
};

class Parser
{
public:
    // Reads the first token at once, so m_token always holds the next unconsumed token.
    Parser(const QString &text, const QList<FieldDef> &fields) : m_text(text), m_fields(fields)
    {
        advance();
    }

    // Anything left after a complete expression, such as a second closing parenthesis, throws.
    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        auto node = parseOr();
        if (m_token.kind != Token::End)
            bad(m_text, QStringLiteral("unexpected \"%1\"").arg(m_token.text));
        return node;
    }

private:
    using Node = FilterExpression::Node;

    // Keywords are plain Name tokens compared without case, so and, And and AND all match.
    bool keyword(const char *word) const
    {
        return m_token.kind == Token::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // OR operands are AND chains, so AND binds tighter: A=1 OR B=2 AND C=3 groups as A=1 OR (B=2
    // AND C=3).
    std::unique_ptr<Node> parseOr() { return parseChain("OR", Node::Or, &Parser::parseAnd); }

    std::unique_ptr<Node> parseAnd() { return parseChain("AND", Node::And, &Parser::parseFactor); }

    // Operands joined by the keyword, grouped from the left.
    std::unique_ptr<Node> parseChain(const char *word, Node::Kind kind,
                                     std::unique_ptr<Node> (Parser::*operand)())
    {
        auto left = (this->*operand)();
        while (keyword(word)) {
            advance();
            // For A AND B AND C the first pass builds And(A, B), which becomes the left child of
            // the second.
            auto node = std::make_unique<Node>();
            node->kind = kind;
            node->left = std::move(left);
            node->right = (this->*operand)();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> parseFactor()
    {
        // NOT takes only the next factor: NOT A=1 AND B=2 is (NOT A=1) AND B=2.
        if (keyword("NOT")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            node->left = parseFactor();
            return node;
        }
        if (m_token.kind == Token::Open) {
            advance();
            auto node = parseOr();
            if (m_token.kind != Token::Close)
                bad(m_text, QStringLiteral("missing \")\""));
            advance();
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        if (m_token.kind != Token::Name)
            bad(m_text, QStringLiteral("a field name was expected"));
        auto node = std::make_unique<Node>();
        node->field = fieldIndex(m_token.text);
        advance();
        // IS NULL and IS NOT NULL need no value; the node keeps only the field.
        if (keyword("IS")) {
            advance();
            node->kind = Node::IsNull;
            if (keyword("NOT")) {
                node->kind = Node::IsNotNull;
                advance();
            }
            if (!keyword("NULL"))
                bad(m_text, QStringLiteral("NULL was expected"));
            advance();
            return node;
        }
        if (m_token.kind != Token::Operator)
            bad(m_text, QStringLiteral("an operator was expected"));
        const QString op = m_token.text;
        // The tokenizer only makes =, <>, <, <=, > and >=, so the last arm is >=.
        node->op = op == QLatin1String("=")    ? Op::Eq
                   : op == QLatin1String("<>") ? Op::Ne
                   : op == QLatin1String("<")  ? Op::Lt
                   : op == QLatin1String("<=") ? Op::Le
                   : op == QLatin1String(">")  ? Op::Gt
                                               : Op::Ge;
        advance();
        // = NULL and <> NULL build the same tests as IS NULL and IS NOT NULL.
        if (keyword("NULL")) {
            if (node->op != Op::Eq && node->op != Op::Ne)
                bad(m_text, QStringLiteral("NULL can only be compared with = or <>"));
            node->kind = node->op == Op::Eq ? Node::IsNull : Node::IsNotNull;
            advance();
            return node;
        }
        // TRUE and FALSE arrive as Name tokens; whether a value fits the field is left to convert.
        if (m_token.kind != Token::Number && m_token.kind != Token::String &&
            !(m_token.kind == Token::Name && (keyword("TRUE") || keyword("FALSE"))))
            bad(m_text, QStringLiteral("a value was expected"));
        node->value = convert(node->field, m_token);
        advance();
        return node;
    }

    // Names match without case, and the first match wins when two names differ only in case.
    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        bad(m_text, QStringLiteral("field '%1' not found").arg(name));
    }

    // Builds the comparison value once. Number literals are read by the field's type, and every
    // integer type is read here with the full 64-bit range.
    Cell convert(int field, const Token &token) const
    {
        const FieldDef &def = m_fields[field];
        Cell c;
        c.null = false;
        const QString text = token.text;
        bool ok = true;
        switch (def.type) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::LargeInt:
        case FieldType::Word:
            c.integer = text.trimmed().toLongLong(&ok);
            break;
        case FieldType::Float:
            c.real = text.trimmed().toDouble(&ok);
            break;
        case FieldType::Boolean:
            // Only TRUE and FALSE in any case; the field's display values are not consulted.
            ok = parseBooleanLiteral(text, &c.integer);
            break;
        case FieldType::Date: {
            // Dates are read in day, month, year order, as DateFilter writes them, not by
            // parseDate as cellFromText reads them.
            const QDate d = parseDayMonthYear(text);
            ok = d.isValid();
            c.integer = ok ? dayNumber(d) : 0;
            break;
        }
        case FieldType::Time: {
            const QTime t = parseTime(text);
            ok = t.isValid();
            c.integer = ok ? t.msecsSinceStartOfDay() : 0;
            break;
        }
        case FieldType::DateTime: {
            const QDate d = parseDayMonthYear(text.section(QLatin1Char(' '), 0, 0));
            const QString timeText = text.section(QLatin1Char(' '), 1);
            const QTime t = timeText.isEmpty() ? QTime(0, 0) : parseTime(timeText);
            ok = d.isValid() && t.isValid();
            // The same timestamp layout as timeStampOf: the day number times 86400000, plus the
            // milliseconds of the day.
            c.real = ok ? double(dayNumber(d)) * 86400000.0 + t.msecsSinceStartOfDay() : 0;
            break;
        }
        default:
            // Every other type, strings and memos among them, needs a quoted literal, so Name = 5
            // throws for a String field; the text is encoded through the code page.
            if (token.kind != Token::String)
                ok = false;
            c.bytes = os::codepage::fromUnicode(text);
            break;
        }
        if (!ok)
            bad(m_text,
                QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, def.name));
        return c;
    }

    // Skips whitespace and reads one token into m_token; at the end of the text it leaves an End
    // token.
    void advance()
    {
        const QString &s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        if (m_pos >= s.size())
            return;
        const QChar c = s[m_pos];
        if (c == QLatin1Char('\'')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size())
                    bad(m_text, QStringLiteral("unterminated string"));
                if (s[m_pos] == QLatin1Char('\'')) {
                    // A doubled quote inside a string stands for one quote: 'it''s' gives it's.
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == QLatin1Char('\'')) {
                        value.append(QLatin1Char('\''));
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value.append(s[m_pos++]);
            }
            m_token = {Token::String, value};
        } else if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ], so it may hold spaces but no ].
            const qsizetype end = s.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0)
                bad(m_text, QStringLiteral("missing \"]\""));
            m_token = {Token::Name, s.mid(m_pos + 1, end - m_pos - 1)};
            m_pos = end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < s.size() && (s[m_pos].isLetterOrNumber() || s[m_pos] == '_'))
                ++m_pos;
            m_token = {Token::Name, s.mid(start, m_pos - start)};
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') ||
                   c == QLatin1Char('.')) {
            // A sign or a point starts a number, and only digits and points follow it, so -1.5 is
            // one token, but 1e5 splits into the number 1 and the name e5.
            const qsizetype start = m_pos++;
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_token = {Token::Number, s.mid(start, m_pos - start)};
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_token = {c == QLatin1Char('(') ? Token::Open : Token::Close, QString(c)};
            ++m_pos;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            ++m_pos;
            // Only < and > can take a second character, giving <=, <> and >=; = always stands
            // alone, so == is two tokens.
            if (m_pos < s.size() && c != QLatin1Char('=') &&
                (s[m_pos] == QLatin1Char('=') || (c == QLatin1Char('<') && s[m_pos] == '>'))) {
                op.append(s[m_pos]);
                ++m_pos;
            }
            m_token = {Token::Operator, op};
        } else {
            bad(m_text, QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }

    QString m_text;
    const QList<FieldDef> &m_fields;
    qsizetype m_pos = 0;
    Token m_token;
};

template <typename T> bool compare(T a, T b, Op op)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::Lt:
        return a < b;
    case Op::Le:
        return a <= b;
    case Op::Gt:
        return a > b;
    case Op::Ge:
        return a >= b;
    }
    return false;
}

// And and Or stop early, as in C++.
bool evaluate(const FilterExpression::Node &node, const RowLayout &layout, const Row *row)
{
    using Node = FilterExpression::Node;
    switch (node.kind) {
    case Node::And:
        return evaluate(*node.left, layout, row) && evaluate(*node.right, layout, row);
    case Node::Or:
        return evaluate(*node.left, layout, row) || evaluate(*node.right, layout, row);
    case Node::Not:
        return !evaluate(*node.left, layout, row);
    case Node::IsNull:
        return layout.isNull(row, node.field);
    case Node::IsNotNull:
        return !layout.isNull(row, node.field);
    case Node::Compare:
        break;
    }
    const Storage storage = layout.storage(node.field);
    // A null cell satisfies a comparison in two cases only: an empty text with =, <= or >= on a
    // byte field, and <> against a non-null value. So Name <> 'x' keeps rows whose Name is null,
    // while Name = 'x' drops them.
    if (layout.isNull(row, node.field)) {
        // An empty text matches an empty field, stored empty or null.
        if (storage == Storage::Bytes && node.value.bytes.isEmpty())
            return node.op == Op::Eq || node.op == Op::Le || node.op == Op::Ge;
        return node.op == Op::Ne && !node.value.null;
    }
    switch (storage) {
    case Storage::Bytes: {
        // Bytes compare as unsigned bytes over the shorter length, and then the shorter value is
        // smaller: "AB" against "ABC" gives -1, so < holds; case matters.
        const QByteArrayView v = layout.bytes(row, node.field);
        const qsizetype n = std::min(v.size(), node.value.bytes.size());
        int c = n ? std::memcmp(v.data(), node.value.bytes.constData(), size_t(n)) : 0;
        if (c == 0)
            c = v.size() < node.value.bytes.size() ? -1 : v.size() > node.value.bytes.size();
        return compare(c, 0, node.op);
    }
    case Storage::Real:
        return compare(layout.real(row, node.field), node.value.real, node.op);
    default:
        // Every other storage compares the integer members.
        return compare(layout.integer(row, node.field), node.value.integer, node.op);
    }
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text,
                                                          const QList<FieldDef> &fields)
{
    std::unique_ptr<FilterExpression> f(new FilterExpression);
    Parser parser(text, fields);
    f->m_root = parser.parseAll();
    return f;
}

// A one-node filter testing a field against a ready cell; a null cell makes it a null test
// instead.
std::unique_ptr<FilterExpression> FilterExpression::equality(int field, const Cell &value)
{
    std::unique_ptr<FilterExpression> f(new FilterExpression);
    f->m_root = std::make_unique<Node>();
    f->m_root->kind = value.null ? Node::IsNull : Node::Compare;
    f->m_root->field = field;
    f->m_root->value = value;
    return f;
}

bool FilterExpression::matches(const RowLayout &layout, const Row *row) const
{
    return evaluate(*m_root, layout, row);
}

} // namespace platform::data
