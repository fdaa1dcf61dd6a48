// Timer list texts in the user's locale.
#include "SDK/reminders/ui/timer_text.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace zoraz::reminders {
namespace {

// The locale's short time format, with seconds: timers are often seconds apart.
QString TimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        int at = format.lastIndexOf(QLatin1String("mm"));
        if (at >= 0)
            format.insert(at + 2, QLatin1String(":ss"));
    }
    return format;
}

}  // namespace

QString TimerEntryText(const char* prefix, const TimerRecord& timer)
{
    const SYSTEMTIME& t = timer.nextExpiry;
    QLocale locale = QLocale::system();
    QDate date(t.wYear, t.wMonth, t.wDay);
    QTime time(t.wHour, t.wMinute, t.wSecond);
    return QString::asprintf(prefix, static_cast<int>(timer.id)) +
           locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time, TimeFormat(locale));
}

}  // namespace zoraz::reminders
