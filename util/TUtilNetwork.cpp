// TUtil::VerificaInternet, apart from TUtil.cpp in a library of its own
// (velmo_util_network): only a program that checks reachability loads QtNetwork
// and what it needs (Kerberos, libproxy), which the editor would otherwise
// pay for at every start.
#include "MyUtil.h"

#include "Network.h"

bool TUtil::VerificaInternet(const QString &Host)
{
    return Network::isReachable(Host);
}
