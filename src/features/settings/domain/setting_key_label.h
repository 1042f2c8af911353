#pragma once

#include <QString>

// The human label of a settings key: the label of its schema field, else that
// of a structured key ("signers" is "Signatários"), else the key itself. Used
// wherever keys are named to the user: change reviews, record editors, CSV
// exports, audit details.
QString settingKeyLabel(const QString &key);
