// Sending the bet list to the host, one private message per bet line.
#pragma once

#include "link/Link.h"

#include <QString>
#include <QStringList>

namespace card {

struct SendReport {
    int sent = 0;       // lines the link took, counted from the first
    QStringList unsent; // the line the link did not take and every one after
};

// Sends each line, in order, to hostName (passed untrimmed) through the
// link's send to host, and stops at the first line the link does not take
// (it stayed busy past its bound, or the library is missing). An empty or
// all-space hostName sends nothing and reports nothing unsent, as does an
// empty list. Nothing else changes, so sending again sends every line again.
SendReport sendBets(Link &link, const QString &hostName, const QStringList &lines);

// The plain message for the player when some lines were not sent, naming
// them; empty when there is nothing to tell.
QString unsentMessage(const SendReport &report);

} // namespace card
