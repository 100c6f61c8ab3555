#include "DailyPassword.h"

namespace DailyPassword {

QString of(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int weekDay = date.dayOfWeek() % 7 + 1; // Qt counts Monday as 1 and Sunday as 7
    return QString::number(weekDay) + QString::number(date.month()) + QString::number(date.year())
        + QString::number(date.day());
}

bool matches(const QString &typed, const QDate &date)
{
    return date.isValid() && typed == of(date);
}

} // namespace DailyPassword
