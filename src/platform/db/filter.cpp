#include "platform/db/filter.h"

#include "platform/db/sqldialect.h"

#include "platform/db/errors.h"
#include "platform/db/valuecodec.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>

namespace pel::db {

namespace {

// How a field's values compare; the storage form of each is given in filter.h.
enum class Category { Text, Number, Bool, Date, Time, DateTime, Other };
enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

Category categoryOf(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return Category::Text;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return Category::Number;
    case FieldType::Boolean:
        return Category::Bool;
    case FieldType::Date:
        return Category::Date;
    case FieldType::Time:
        return Category::Time;
    case FieldType::DateTime:
        return Category::DateTime;
    default:
        return Category::Other;
    }
}

QString opText(Op op) {
    switch (op) {
    case Op::Eq:
        return QStringLiteral("=");
    case Op::Ne:
        return QStringLiteral("<>");
    case Op::Lt:
        return QStringLiteral("<");
    case Op::Gt:
        return QStringLiteral(">");
    case Op::Le:
        return QStringLiteral("<=");
    case Op::Ge:
        return QStringLiteral(">=");
    }
    return {};
}

Op flipped(Op op) { // a < b  is  b > a
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

bool holds(Op op, int cmp) {
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    }
    return false;
}

bool isIntegral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Both values are in storage form: QString, or qint64 / double.
int compareStored(const QVariant& a, const QVariant& b, bool nocase) {
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return compareStoredText(a.toString(), b.toString(), nocase);
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x == y ? 0 : (x < y ? -1 : 1);
}

} // namespace

struct FilterExpression::Node {
    enum class Kind { All, And, Or, Not, Compare, FieldCompare, Blank, Prefix };
    Kind kind = Kind::All;
    std::vector<std::shared_ptr<const Node>> children; // And, Or: two or more; Not: one
    int field = -1;
    int field2 = -1; // FieldCompare: the right-hand field
    Category cat = Category::Other;
    FieldType type = FieldType::Unknown, type2 = FieldType::Unknown; // of field and field2
    Op op = Op::Eq;                                                  // Blank and Prefix: Eq or Ne
    QVariant value; // Compare: the literal in storage form; Prefix: the prefix text
    bool nocase = false;
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

struct Token {
    enum class Kind { End, Ident, Text, Number, Date, Op, Minus, LParen, RParen };
    Kind kind = Kind::End;
    QString text;
    int pos = 0; // 1-based
    bool bracketed = false;
};

[[noreturn]] void fail(const QString& what, int pos) {
    throw EngineError(QStringLiteral("Ongeldig filter: %1 (positie %2).").arg(what).arg(pos));
}

QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    auto isIdentChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (c == u'\'' || c == u'"') {
            t.kind = Token::Kind::Text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(QStringLiteral("tekst zonder sluitend aanhalingsteken"), t.pos);
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { // a doubled quote stands for one
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            i = j + 1;
        } else if (c == u'[') {
            const int close = int(s.indexOf(u']', i + 1));
            if (close < 0)
                fail(QStringLiteral("veldnaam zonder sluitend ']'"), t.pos);
            t.kind = Token::Kind::Ident;
            t.bracketed = true;
            t.text = s.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else if (c.isDigit()) {
            // A number, or a date dd-mm-yyyy; a letter may follow at once ("15-03-2024AND").
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            bool date = false;
            while (j + 1 < n && s[j] == u'-' && s[j + 1].isDigit()) {
                date = true;
                j += 1;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (!date && j + 1 < n && s[j] == u'.' && s[j + 1].isDigit()) {
                j += 1;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.kind = date ? Token::Kind::Date : Token::Kind::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isIdentChar(c)) {
            int j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            t.kind = Token::Kind::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            t.kind = Token::Kind::Op;
            const QChar d = i + 1 < n ? s[i + 1] : QChar();
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')) {
                t.text = s.mid(i, 2);
                i += 2;
            } else {
                t.text = c;
                i += 1;
            }
        } else if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Token::Kind::LParen : Token::Kind::RParen;
            t.text = c;
            ++i;
        } else if (c == u'-') {
            t.kind = Token::Kind::Minus;
            t.text = c;
            ++i;
        } else {
            fail(c == u',' ? QStringLiteral("onbekend teken ',' (schrijf getallen met een punt: 12.50)")
                           : QStringLiteral("onbekend teken '%1'").arg(c),
                 t.pos);
        }
        out.append(t);
    }
    Token end;
    end.pos = n + 1;
    out.append(end);
    return out;
}

// d-m-yyyy or yyyy-mm-dd, as written by a user; invalid QDate when it is neither.
QDate parseDate(const QString& text) {
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString t = text.trimmed();
    if (auto m = dmy.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

QTime parseTime(const QString& text) {
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = hms.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(),
                 m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

struct Operand {
    enum class Kind { None, Field, Text, Number, Date, True, False, Null };
    Kind kind = Kind::None;
    int field = -1;
    QString text;
    int pos = 0;
};

class Parser {
public:
    Parser(const QString& text, const TableDef& def, FilterExpression::Options options)
        : tokens_(tokenize(text)), def_(def), options_(options) {}

    NodePtr parse() {
        if (peek().kind == Token::Kind::End) {
            return std::make_shared<Node>();
        }
        NodePtr root = parseOr();
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("'%1' onverwacht").arg(peek().text), peek().pos);
        return root;
    }

    QList<int> fields() const {
        QList<int> f = fields_;
        std::sort(f.begin(), f.end());
        f.erase(std::unique(f.begin(), f.end()), f.end());
        return f;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    bool isKeyword(const Token& t, const char* word) const {
        return t.kind == Token::Kind::Ident && !t.bracketed &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isAnyKeyword(const Token& t) const {
        for (const char* w : {"and", "or", "not", "is", "null", "true", "false"})
            if (isKeyword(t, w))
                return true;
        return false;
    }

    // A chain "a or b or c" is one node with three children, so that neither our recursion nor
    // SQLite's parser (which has a small stack for parentheses) grows with its length.
    template <typename Next> NodePtr parseChain(Node::Kind kind, const char* word, Next next) {
        NodePtr first = (this->*next)();
        if (!isKeyword(peek(), word))
            return first;
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->children.push_back(std::move(first));
        while (isKeyword(peek(), word)) {
            take();
            n->children.push_back((this->*next)());
        }
        return n;
    }

    NodePtr parseOr() { return parseChain(Node::Kind::Or, "or", &Parser::parseAnd); }
    NodePtr parseAnd() { return parseChain(Node::Kind::And, "and", &Parser::parseNot); }

    // Limits that keep parsing, evaluation and SQLite's expression depth far from any stack limit.
    static constexpr int kMaxDepth = 50;
    static constexpr int kMaxComparisons = 200;

    NodePtr parseNot() {
        const bool nests = isKeyword(peek(), "not") || peek().kind == Token::Kind::LParen;
        if (nests && ++depth_ > kMaxDepth)
            fail(QStringLiteral("te diep genest (meer dan %1 niveaus)").arg(kMaxDepth), peek().pos);
        const auto leave = qScopeGuard([this, nests] {
            if (nests)
                --depth_;
        });
        if (isKeyword(peek(), "not")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Not;
            n->children.push_back(parseNot());
            return n;
        }
        if (peek().kind == Token::Kind::LParen) {
            take();
            NodePtr inner = parseOr();
            if (peek().kind != Token::Kind::RParen)
                fail(QStringLiteral("')' verwacht"), peek().pos);
            take();
            return inner;
        }
        return parseComparison();
    }

    Operand parseOperand(const QString& after) {
        const Token& t = peek();
        Operand o;
        o.pos = t.pos;
        auto missing = [&]() {
            if (after.isEmpty())
                fail(QStringLiteral("veldnaam of waarde verwacht"), t.pos);
            fail(QStringLiteral("waarde verwacht na '%1'").arg(after), t.pos);
        };
        switch (t.kind) {
        case Token::Kind::Ident:
            if (isKeyword(t, "true"))
                o.kind = Operand::Kind::True;
            else if (isKeyword(t, "false"))
                o.kind = Operand::Kind::False;
            else if (isKeyword(t, "null"))
                o.kind = Operand::Kind::Null;
            else if (isAnyKeyword(t))
                missing();
            else {
                o.kind = Operand::Kind::Field;
                o.field = def_.fieldIndex(t.text);
                if (o.field < 0)
                    fail(QStringLiteral("onbekend veld '%1'").arg(t.text), t.pos);
                o.text = def_.fields[o.field].name;
                fields_.append(o.field);
            }
            break;
        case Token::Kind::Text:
            o.kind = Operand::Kind::Text;
            o.text = t.text;
            break;
        case Token::Kind::Number:
            o.kind = Operand::Kind::Number;
            o.text = t.text;
            break;
        case Token::Kind::Date:
            o.kind = Operand::Kind::Date;
            o.text = t.text;
            break;
        case Token::Kind::Minus:
            take();
            if (peek().kind != Token::Kind::Number)
                fail(QStringLiteral("getal verwacht na '-'"), peek().pos);
            o.kind = Operand::Kind::Number;
            o.text = QLatin1Char('-') + peek().text;
            break;
        default:
            missing();
        }
        take();
        return o;
    }

    NodePtr parseComparison() {
        if (++comparisons_ > kMaxComparisons)
            fail(QStringLiteral("te veel vergelijkingen (meer dan %1)").arg(kMaxComparisons), peek().pos);
        const Operand left = parseOperand(QString());
        if (isKeyword(peek(), "is")) {
            const int isPos = take().pos;
            bool negate = false;
            if (isKeyword(peek(), "not")) {
                take();
                negate = true;
            }
            if (!isKeyword(peek(), "null"))
                fail(QStringLiteral("NULL verwacht na IS"), peek().pos);
            take();
            if (left.kind != Operand::Kind::Field)
                fail(QStringLiteral("IS NULL hoort bij een veldnaam"), isPos);
            return blank(left, negate ? Op::Ne : Op::Eq);
        }
        if (peek().kind != Token::Kind::Op) {
            if (peek().kind == Token::Kind::End)
                fail(QStringLiteral("vergelijking verwacht na '%1'").arg(tokens_[pos_ - 1].text), peek().pos);
            fail(QStringLiteral("vergelijkingsteken verwacht in plaats van '%1'").arg(peek().text),
                 peek().pos);
        }
        const Token opToken = take();
        Op op = Op::Eq;
        for (Op o : {Op::Eq, Op::Ne, Op::Lt, Op::Gt, Op::Le, Op::Ge})
            if (opText(o) == opToken.text)
                op = o;
        const Operand right = parseOperand(opToken.text);
        if (left.kind == Operand::Kind::Field && right.kind == Operand::Kind::Field)
            return fieldCompare(left, op, right, opToken.pos);
        if (left.kind == Operand::Kind::Field)
            return compare(left, op, right);
        if (right.kind == Operand::Kind::Field)
            return compare(right, flipped(op), left);
        fail(QStringLiteral("een vergelijking heeft een veldnaam nodig"), left.pos);
    }

    FieldType typeOf(const Operand& f) const { return def_.fields[f.field].type; }

    NodePtr blank(const Operand& f, Op op) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Blank;
        n->field = f.field;
        n->cat = categoryOf(typeOf(f));
        n->type = typeOf(f);
        n->op = op;
        return n;
    }

    NodePtr fieldCompare(const Operand& a, Op op, const Operand& b, int pos) {
        const Category ca = categoryOf(typeOf(a)), cb = categoryOf(typeOf(b));
        if (ca != cb || ca == Category::Other)
            fail(
                QStringLiteral("velden '%1' en '%2' zijn niet met elkaar te vergelijken").arg(a.text, b.text),
                pos);
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::FieldCompare;
        n->field = a.field;
        n->field2 = b.field;
        n->cat = ca;
        n->type = typeOf(a);
        n->type2 = typeOf(b);
        n->op = op;
        n->nocase = options_.caseInsensitive && ca == Category::Text;
        return n;
    }

    NodePtr compare(const Operand& f, Op op, const Operand& lit) {
        const FieldType type = typeOf(f);
        const Category cat = categoryOf(type);
        const bool equality = op == Op::Eq || op == Op::Ne;
        if (lit.kind == Operand::Kind::Null ||
            (lit.kind == Operand::Kind::Text && lit.text.isEmpty() && equality)) {
            if (!equality)
                fail(QStringLiteral("een lege waarde kan alleen met = of <> vergeleken worden"), lit.pos);
            return blank(f, op);
        }
        auto n = std::make_shared<Node>();
        n->field = f.field;
        n->cat = cat;
        n->type = type;
        n->op = op;
        n->nocase = options_.caseInsensitive && cat == Category::Text;
        if (cat == Category::Text && lit.kind == Operand::Kind::Text && equality &&
            !options_.noPartialCompare && lit.text.endsWith(u'*')) {
            n->kind = Node::Kind::Prefix;
            n->value = lit.text.chopped(1);
            return n;
        }
        n->kind = Node::Kind::Compare;
        n->value = literalValue(f, cat, type, lit);
        return n;
    }

    QVariant literalValue(const Operand& f, Category cat, FieldType type, const Operand& lit) const {
        const QString shown = lit.kind == Operand::Kind::True    ? QStringLiteral("True")
                              : lit.kind == Operand::Kind::False ? QStringLiteral("False")
                                                                 : lit.text;
        auto unfit = [&](const QString& expected) {
            return QStringLiteral("'%1' is geen %2 voor veld '%3' (%4)")
                .arg(shown, expected, f.text, fieldTypeName(type));
        };
        const bool boolLit = lit.kind == Operand::Kind::True || lit.kind == Operand::Kind::False;
        switch (cat) {
        case Category::Text:
            if (boolLit)
                fail(unfit(QStringLiteral("tekst")), lit.pos);
            return lit.text;
        case Category::Number: {
            if (lit.kind != Operand::Kind::Number && lit.kind != Operand::Kind::Text)
                fail(unfit(QStringLiteral("getal")), lit.pos);
            const QString t = lit.text.trimmed();
            bool ok = false;
            if (const qint64 i = t.toLongLong(&ok); ok)
                return QVariant(i);
            static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
            if (number.match(t).hasMatch()) {
                const double d = t.toDouble(&ok);
                if (ok)
                    return QVariant(d);
            }
            fail(unfit(QStringLiteral("getal")), lit.pos);
        }
        case Category::Bool:
            if (lit.kind == Operand::Kind::True)
                return QVariant(qint64(1));
            if (lit.kind == Operand::Kind::False)
                return QVariant(qint64(0));
            if (lit.kind == Operand::Kind::Text) {
                if (lit.text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    return QVariant(qint64(1));
                if (lit.text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    return QVariant(qint64(0));
            }
            fail(unfit(QStringLiteral("logische waarde (True of False)")), lit.pos);
        case Category::Date: {
            const QDate d = lit.kind == Operand::Kind::Date || lit.kind == Operand::Kind::Text
                                ? parseDate(lit.text)
                                : QDate();
            if (!d.isValid())
                fail(unfit(QStringLiteral("geldige datum (dd-mm-jjjj)")), lit.pos);
            return encodeValue(d, FieldType::Date);
        }
        case Category::Time: {
            const QTime t = lit.kind == Operand::Kind::Text ? parseTime(lit.text) : QTime();
            if (!t.isValid())
                fail(unfit(QStringLiteral("geldige tijd (uu:mm:ss)")), lit.pos);
            return encodeValue(t, FieldType::Time);
        }
        case Category::DateTime: {
            QDateTime dt;
            if (lit.kind == Operand::Kind::Date || lit.kind == Operand::Kind::Text) {
                QString t = lit.text.trimmed();
                const qsizetype sep = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
                const QDate d = parseDate(sep < 0 ? t : t.left(sep));
                const QTime tm = sep < 0 ? QTime(0, 0) : parseTime(t.mid(sep + 1));
                if (d.isValid() && tm.isValid())
                    dt = QDateTime(d, tm);
            }
            if (!dt.isValid())
                fail(unfit(QStringLiteral("geldige datum en tijd (dd-mm-jjjj uu:mm:ss)")), lit.pos);
            return encodeValue(dt, FieldType::DateTime);
        }
        case Category::Other:
            fail(QStringLiteral("veld '%1' (%2) kan alleen op leeg getest worden")
                     .arg(f.text, fieldTypeName(type)),
                 f.pos);
        }
        return {};
    }

    QList<Token> tokens_;
    qsizetype pos_ = 0;
    const TableDef& def_;
    FilterExpression::Options options_;
    QList<int> fields_;
    int depth_ = 0;
    int comparisons_ = 0;
};

bool isBlank(const QVariant& v, Category cat) {
    if (!v.isValid() || v.isNull())
        return true;
    return cat == Category::Text && v.toString().isEmpty();
}

bool evaluate(const Node& n, const std::function<QVariant(int)>& value) {
    switch (n.kind) {
    case Node::Kind::All:
        return true;
    case Node::Kind::And:
        return std::all_of(n.children.begin(), n.children.end(),
                           [&](const auto& c) { return evaluate(*c, value); });
    case Node::Kind::Or:
        return std::any_of(n.children.begin(), n.children.end(),
                           [&](const auto& c) { return evaluate(*c, value); });
    case Node::Kind::Not:
        return !evaluate(*n.children.front(), value);
    case Node::Kind::Blank:
        return isBlank(value(n.field), n.cat) == (n.op == Op::Eq);
    case Node::Kind::Prefix: {
        const QVariant v = encodeValue(value(n.field), n.type);
        if (!v.isValid())
            return n.op == Op::Ne;
        const QString s = v.toString();
        const QString p = n.value.toString();
        const bool starts =
            s.size() >= p.size() && compareStoredText(QStringView(s).left(p.size()), p, n.nocase) == 0;
        return starts == (n.op == Op::Eq);
    }
    case Node::Kind::Compare: {
        const QVariant v = encodeValue(value(n.field), n.type);
        if (!v.isValid())
            return n.op == Op::Ne;
        return holds(n.op, compareStored(v, n.value, n.nocase));
    }
    case Node::Kind::FieldCompare: {
        const QVariant a = encodeValue(value(n.field), n.type);
        const QVariant b = encodeValue(value(n.field2), n.type2);
        if (!a.isValid() || !b.isValid()) {
            const bool bothNull = !a.isValid() && !b.isValid();
            return n.op == Op::Eq ? bothNull : (n.op == Op::Ne ? !bothNull : false);
        }
        return holds(n.op, compareStored(a, b, n.nocase));
    }
    }
    return false;
}

void emitSql(const Node& n, const SqlDialect& dialect, const std::function<QString(int)>& col, QString& sql,
             QVariantList& params) {
    const QString collate = n.cat != Category::Text ? QString() : dialect.textCollation(n.nocase);
    switch (n.kind) {
    case Node::Kind::All:
        sql += QLatin1Char('1');
        return;
    case Node::Kind::And:
    case Node::Kind::Or:
        sql += QLatin1Char('(');
        for (size_t i = 0; i < n.children.size(); ++i) {
            if (i > 0)
                sql += n.kind == Node::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            emitSql(*n.children[i], dialect, col, sql, params);
        }
        sql += QLatin1Char(')');
        return;
    case Node::Kind::Not:
        sql += QStringLiteral("NOT ");
        emitSql(*n.children.front(), dialect, col, sql, params); // every other node brings its own parentheses
        return;
    case Node::Kind::Blank: {
        const QString c = col(n.field);
        if (n.cat == Category::Text)
            sql += n.op == Op::Eq ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(c)
                                  : QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(c);
        else
            sql += n.op == Op::Eq ? QStringLiteral("(%1 IS NULL)").arg(c)
                                  : QStringLiteral("(%1 IS NOT NULL)").arg(c);
        return;
    }
    case Node::Kind::Prefix: {
        const QString c = col(n.field);
        const QString p = n.value.toString();
        // The prefix's length in characters (code points), not UTF-16 units.
        params.append(QVariant(qint64(p.toUcs4().size())));
        params.append(p);
        const QString start = dialect.prefixOf(c);
        sql += n.op == Op::Eq ? QStringLiteral("(%1 IS NOT NULL AND %2 = ?%3)").arg(c, start, collate)
                              : QStringLiteral("(%1 IS NULL OR %2 <> ?%3)").arg(c, start, collate);
        return;
    }
    case Node::Kind::Compare: {
        const QString c = col(n.field);
        params.append(n.value);
        // Written so that a null field gives false, never SQL's unknown, so NOT stays two-valued.
        sql += n.op == Op::Ne
                   ? QStringLiteral("(%1 IS NULL OR %1 <> ?%2)").arg(c, collate)
                   : QStringLiteral("(%1 IS NOT NULL AND %1 %2 ?%3)").arg(c, opText(n.op), collate);
        return;
    }
    case Node::Kind::FieldCompare: {
        const QString a = col(n.field), b = col(n.field2);
        if (n.op == Op::Eq)
            sql += QStringLiteral("(%1%2)").arg(dialect.same(a, b), collate);
        else if (n.op == Op::Ne)
            sql += QStringLiteral("(%1%2)").arg(dialect.notSame(a, b), collate);
        else
            sql += QStringLiteral("(%1 IS NOT NULL AND %2 IS NOT NULL AND %1 %3 %2%4)")
                       .arg(a, b, opText(n.op), collate);
        return;
    }
    }
}

} // namespace

FilterExpression::FilterExpression() : root_(std::make_shared<Node>()) {}

FilterExpression FilterExpression::parse(const QString& text, const TableDef& def, Options options) {
    Parser parser(text, def, options);
    FilterExpression e;
    e.root_ = parser.parse();
    e.fields_ = parser.fields();
    return e;
}

bool FilterExpression::isEmpty() const {
    return root_->kind == Node::Kind::All;
}

bool FilterExpression::matches(const std::function<QVariant(int fieldIndex)>& value) const {
    return evaluate(*root_, value);
}

FilterExpression::Sql FilterExpression::toSql(const SqlDialect& dialect,
                                              const std::function<QString(int fieldIndex)>& quotedColumn) const {
    Sql out;
    emitSql(*root_, dialect, quotedColumn, out.where, out.params);
    return out;
}

QList<int> FilterExpression::fieldIndexes() const {
    return fields_;
}

} // namespace pel::db
