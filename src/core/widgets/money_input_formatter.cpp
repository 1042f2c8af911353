/*
 * Rebuilds the whole amount text after an edit, comparing the new text with the old one to tell
 * what the user did. Each branch settles the integer digits, the two decimals and where the cursor
 * belongs: either an index into the decimals or a count of integer digits to its right. The common
 * tail then strips leading zeros, applies the length limit, groups the thousands and converts that
 * cursor description into a text position. Nothing is remembered between calls; the old value is
 * the only history.
 */
#include "core/widgets/money_input_formatter.h"

#include "core/domain/money.h"

namespace {

QString digitsOf(QStringView text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar character : text) {
        if (character >= u'0' && character <= u'9')
            digits.append(character);
    }
    return digits;
}

// Only ever lengthens: text already longer than `length` comes back whole, which is why some
// results are also cut with left(2).
QString padRight(QString text, int length)
{
    while (text.size() < length)
        text.append(u'0');
    return text;
}

int digitCount(QStringView text)
{
    return int(digitsOf(text).size());
}

} // namespace

TextEditValue MoneyInputFormatter::formatEditUpdate(const TextEditValue &oldValue, const TextEditValue &newValue) const
{
    const QString &newText = newValue.text;
    const int length = int(newText.size());
    // Without a valid selection the cursor counts as being at the end of the text.
    const int cursor = newValue.hasValidSelection() ? qBound(0, newValue.selectionExtent, length) : length;

    const QString &oldText = oldValue.text;
    const qsizetype oldComma = oldText.indexOf(u',');
    const QString oldInteger = digitsOf(oldComma < 0 ? QStringView(oldText) : QStringView(oldText).left(oldComma));
    const QString oldDecimals = oldComma < 0 ? QStringLiteral("00")
                                             : padRight(digitsOf(QStringView(oldText).mid(oldComma + 1)), 2);

    const qsizetype commas = newText.count(u',');
    QString integer;
    QString decimals;
    bool cursorInDecimals = false;
    int decimalCursor = 0;
    int digitsAfterCursor = 0;

    QString oldWithoutComma = oldText;
    if (oldComma >= 0)
        oldWithoutComma.remove(oldComma, 1);

    // The cursor counters keep their zeros here, so a cleared input ends as 0,00 with the cursor
    // just before the comma.
    if (newText.trimmed().isEmpty()) {
        decimals = QStringLiteral("00");
    } else if (commas == 0 && oldComma >= 0 && oldWithoutComma == newText) {
        // The comma was deleted: it takes the last integer digit with it.
        integer = oldInteger.left(qMax(0, int(oldInteger.size()) - 1));
        // The decimals survive: deleting the comma of 1.234,56 gives 123,56, with the cursor
        // before the comma.
        decimals = oldDecimals.left(2);
    } else if (commas == 0) {
        integer = digitsOf(newText);
        decimals = QStringLiteral("00");
        // Digits to the right are counted because regrouping moves the dots, so a plain character
        // index would no longer fit.
        digitsAfterCursor = digitCount(QStringView(newText).mid(cursor));
    } else if (commas == 1) {
        const int comma = int(newText.indexOf(u','));
        integer = digitsOf(QStringView(newText).left(comma));
        decimals = digitsOf(QStringView(newText).mid(comma + 1));
        if (cursor > comma) {
            // Number of decimal digits to the left of the cursor, including one just typed.
            const int typed = digitCount(QStringView(newText).mid(comma + 1, cursor - comma - 1));
            cursorInDecimals = true;
            if (decimals.size() > 2) {
                // A digit was typed: it replaces the digit to its right.
                QString result = decimals.left(typed);
                // Typing 7 right behind the comma of 0,56 gives decimals 756 with typed = 1: the 7
                // stays, the 5 is dropped, and the result is 0,76.
                const QString remaining = decimals.mid(typed);
                if (remaining.size() >= 2)
                    result += remaining.mid(1);
                // At the very end no digit is left to replace, so the last two win: 0,56 followed
                // by 7 becomes 0,67.
                decimals = result.size() > 2 ? result.right(2) : padRight(result, 2);
                decimalCursor = qBound(0, typed, 2);
            } else if (decimals.size() < 2) {
                // A digit was deleted: a 0 takes its place.
                decimals = padRight(decimals.left(typed) + u'0' + decimals.mid(typed), 2).left(2);
                // The cursor stays where the digit was: deleting the 5 of 0,56 gives 0,06 with the
                // cursor right behind the comma.
                decimalCursor = typed;
            } else {
                decimalCursor = typed;
            }
        } else {
            // The edit was in the integer part, so the decimals are only brought to two digits.
            decimals = padRight(decimals, 2).left(2);
            digitsAfterCursor = digitCount(QStringView(newText).mid(cursor, comma - cursor));
        }
    } else {
        // A second comma is refused; the cursor moves behind the one there is.
        integer = oldInteger;
        decimals = oldDecimals.left(2);
        cursorInDecimals = true;
        decimalCursor = 0;
    }

    qsizetype leadingZeros = 0;
    // Stops before the last digit, so 007 becomes 7 and 000 becomes 0.
    while (leadingZeros + 1 < integer.size() && integer.at(leadingZeros) == u'0')
        ++leadingZeros;
    integer.remove(0, leadingZeros);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    // Checked after stripping, so leading zeros don't use up the limit. Returning the old value
    // restores its text and cursor together.
    if (integer.size() > 10)
        return oldValue;

    const QString grouped = groupThousands(integer);
    const QString text = grouped + u',' + decimals;
    int position = 0;
    if (cursorInDecimals) {
        position = int(grouped.size()) + 1 + decimalCursor;
    } else {
        position = int(grouped.size());
        int skip = qBound(0, digitsAfterCursor, int(integer.size()));
        // Walks left from the comma and counts digits only, stepping over dots for free.
        while (skip > 0 && position > 0) {
            --position;
            if (text.at(position) != u'.')
                --skip;
        }
        // Keeps the cursor in front of a dot: in 1.234 with three digits to its right, the walk
        // stops at 2 and this moves it to 1.
        if (position > 0 && text.at(position - 1) == u'.')
            --position;
    }
    return TextEditValue::withCursor(text, position);
}

QString moneyFieldText(std::optional<qint64> cents)
{
    return cents ? moneyAmount(*cents) : QString();
}
