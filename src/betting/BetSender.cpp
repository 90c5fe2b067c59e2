#include "BetSender.h"

#include "link/CardGlob.h"
#include "text/TextHelpers.h"

namespace card {

SendReport sendBets(Link &link, const QString &hostName, const QStringList &lines)
{
    SendReport report;
    if (trim(hostName).isEmpty())
        return report;
    for (const QString &line : lines) {
        if (!CardGlob::sendToHost(link, hostName, line)) {
            report.unsent = lines.mid(report.sent);
            break;
        }
        ++report.sent;
    }
    return report;
}

QString unsentMessage(const SendReport &report)
{
    if (report.unsent.isEmpty())
        return QString();
    QString text = QStringLiteral("These bets were not sent, because the chat link did not take them:\n")
        + report.unsent.join(u'\n');
    if (report.sent == 1)
        text += QStringLiteral("\n\nThe first bet in the list was sent. Sending again sends it again too.");
    else if (report.sent > 1)
        text += QStringLiteral("\n\nThe first %1 bets in the list were sent. Sending again sends them again too.")
                    .arg(report.sent);
    return text;
}

} // namespace card
