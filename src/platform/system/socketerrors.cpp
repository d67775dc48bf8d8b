#include "platform/system/socketerrors.h"

namespace pel::sys {

QString socketErrorText(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("de verbinding is geweigerd");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("de andere kant heeft de verbinding verbroken");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("het adres is niet gevonden");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("geen toegang");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("te weinig middelen van het systeem");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("er kwam op tijd geen antwoord");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("netwerkfout (het netwerk is niet bereikbaar of de kabel is los)");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("het adres is al in gebruik");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("het adres hoort niet bij deze computer");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("deze bewerking is op dit systeem niet mogelijk");
    case QAbstractSocket::DatagramTooLargeError:
        return QStringLiteral("het bericht is te groot");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return QStringLiteral("de proxy laat de verbinding niet door");
    case QAbstractSocket::OperationError:
        return QStringLiteral("de verbinding is in een toestand die dit niet toestaat");
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("de beveiligde verbinding kan niet worden opgezet");
    case QAbstractSocket::TemporaryError:
        return QStringLiteral("tijdelijke fout; probeer het nog eens");
    case QAbstractSocket::UnfinishedSocketOperationError:
    case QAbstractSocket::UnknownSocketError:
        break;
    }
    return QStringLiteral("onbekende netwerkfout");
}

} // namespace pel::sys
