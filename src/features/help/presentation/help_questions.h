#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help centre's frequently asked questions and how a search finds them.
struct HelpQuestion
{
    QString category;
    QString question;
    QString answer;
};

// The ten questions, in the order they are shown.
const QList<HelpQuestion> &helpQuestions();

// "Todos" and the four categories, in chip order.
QStringList helpCategories();

inline const QString kAllHelpCategories = QStringLiteral("Todos");

// The questions of `category` ("Todos" for all) whose question and answer,
// joined by a blank, contain the trimmed text, compared in lower case.
// Accents count as written; the category's name is not searched.
QList<HelpQuestion> matchingHelpQuestions(const QString &text, const QString &category);

// "10 perguntas" (the same word for one).
QString helpCountLine(int count);
