/*
 * Folds text for searching by lowering its case and then swapping accented letters through two
 * strings matched by index.
 */
#include "server/storage/text_fold.h"

namespace server {

const QString &foldedFrom()
{
    static const QString from = u"áàâãäÁÀÂÃÄéèêëÉÈÊËíìîïÍÌÎÏóòôõöÓÒÔÕÖúùûüÚÙÛÜçÇ"_qs;
    return from;
}

const QString &foldedTo()
{
    static const QString to = u"aaaaaaaaaaeeeeeeeeiiiiiiiioooooooooouuuuuuuucc"_qs;
    return to;
}

QString foldForSearch(const QString &text)
{
    QString folded = text.toLower();
    const QString &from = foldedFrom();
    const QString &to = foldedTo();
    for (QChar &c : folded) {
        if (c.unicode() < 0x80)
            continue;
        const qsizetype at = from.indexOf(c);
        // É is lowered to é, found at index 10 of `from`, and becomes to[10], which is e.
        if (at >= 0)
            c = to.at(at);
    }
    return folded;
}

} // namespace server
