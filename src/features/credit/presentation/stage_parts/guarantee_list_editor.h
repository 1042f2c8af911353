#pragma once

#include "features/credit/presentation/stage_parts/guarantee_item.h"

#include <QWidget>
#include <vector>

class QPushButton;
class QVBoxLayout;

// The verified guarantees of a financial analysis, edited as a list of
// cards (type, description, estimated value, registration, owner), with
// "Adicionar garantia" (up to 20) and "Remover garantia" (while more than
// one). The stage form embeds it in place of its guarantees field, calls
// validate() when the user submits, and sends guaranteesText() and
// guaranteeItemsText() with the analysis.
//
// The editor owns its drafts and keeps its cards, updating them in place:
// typing changes a draft and nothing else; adding, removing or choosing a
// type emits changed().
//
// Object names for tests and callers, n counted from 1 and renumbered after
// a removal: "guaranteeCardn", "guaranteeTypen", "guaranteeDescriptionn",
// "guaranteeValuen", "guaranteeRegistrationn", "guaranteeOwnern",
// "guaranteeRemoven", and the messages "guaranteeDescriptionErrorn" and
// "guaranteeValueErrorn"; the add button is "guaranteeAdd".
class GuaranteeListEditor : public QWidget
{
    Q_OBJECT

public:
    // Starts with one new draft.
    explicit GuaranteeListEditor(QWidget *parent = nullptr);
    ~GuaranteeListEditor() override;

    const std::vector<GuaranteeDraft> &drafts() const { return m_drafts; }
    int count() const { return int(m_drafts.size()); }

    // Appends a new draft; nothing at 20.
    void addDraft();
    // Removes the draft at `index` (from 0); nothing while only one is left.
    void removeDraft(int index);

    // Runs the checks of every card and shows their messages; true when all
    // pass.
    bool validate();

    std::vector<GuaranteeItem> items() const;
    QString guaranteesText() const;
    QString guaranteeItemsText() const;

signals:
    void changed();

private:
    struct Card;

    void appendCard();
    void sync();

    std::vector<GuaranteeDraft> m_drafts;
    std::vector<Card *> m_cards;   // owned; their widgets are children
    QVBoxLayout *m_cardsLayout;
    QPushButton *m_add;
};
