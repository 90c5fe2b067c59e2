#include "Markers.h"

namespace card {

QString hostBannerMarker()
{
    return QStringLiteral("\u00A5\u00A5\u00A5\u00A0Corvenna Rac\u00A1ng\u00A0\u00A5\u00A5\u00A5");
}

QString expertsMarker()
{
    return QStringLiteral(
        "Here \u00A1s what our experts have to say about the runners \u00A1n th\u00A1s race.");
}

QString readyMarker()
{
    return QStringLiteral(" *** I am now ready to accept your bets *** ");
}

} // namespace card
