#pragma once

#include <QDate>
#include <QString>

// The daily access password that guards the editor and velmo-config: derived
// from the local date at each check and never stored. QtCore only.
namespace DailyPassword {

// Day of the week (Sunday 1 to Saturday 7), month, year and day of the month,
// in decimal without leading zeros, joined. Empty for an invalid date.
QString of(const QDate &date);

// True when `typed` is exactly the password of `date` (no trimming, case and
// length included); never true for an invalid date.
bool matches(const QString &typed, const QDate &date);

} // namespace DailyPassword
