#include "quendal/app/remote/RemotePlayServer.h"

#include "quendal/app/remote/RemoteJson.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocketProtocol>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

// A static library's resources are linked in only when something names them.
static void loadRemotePage()
{
    Q_INIT_RESOURCE(remote_page);
}

namespace quendal::app::remote {

namespace {

using StatusCode = QHttpServerResponder::StatusCode;

// Qt's own limit on one incoming WebSocket message; anything between our limit and this is
// read and refused with a reply, anything beyond closes the connection.
constexpr qint64 kLargestReadMessage = 64 * 1024;
constexpr int kCloseAnswerMs = 5000;

QByteArray contentType(const QString& name)
{
    static const QHash<QString, QByteArray> kTypes = {
        {"html", "text/html; charset=utf-8"},   {"js", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},     {"svg", "image/svg+xml"},
        {"png", "image/png"},                   {"ico", "image/x-icon"},
        {"json", "application/json"},           {"webmanifest", "application/manifest+json"},
    };
    return kTypes.value(name.section('.', -1).toLower(), "application/octet-stream");
}

QByteArray jsonBody(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The page's own origin is the scheme, host and port the browser reached us by.
bool sameOrigin(const QString& origin, const QString& host)
{
    return !origin.isEmpty() && !host.isEmpty()
           && QString::compare(origin, QStringLiteral("http://") + host, Qt::CaseInsensitive) == 0;
}

QString addressText(const QHostAddress& address)
{
    // An IPv4 client on a dual-stack socket reads as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

// The HTTP side on Qt's server: a fixed table of names to built-in files, the sign-in, and
// the hand-over of the /ws upgrade to the WebSocket side. No request path reaches a file:
// it is only ever a key in the table.
class RemoteHttpFront final : public QAbstractHttpServer {
public:
    explicit RemoteHttpFront(RemotePlayServer& server) : server_(server) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        const QString path = request.url().path(QUrl::FullyEncoded);
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
            return path == QLatin1String("/ws"); // checked again, with the rest, once upgraded
        }
        QHttpServerResponder responder = makeResponder(request, socket);
        if (path == QLatin1String("/session")) {
            if (request.method() != QHttpServerRequest::Method::Post) {
                responder.write(jsonBody(QJsonObject{{"error", "Use POST"}}), "application/json",
                                StatusCode::MethodNotAllowed);
                return true;
            }
            const QString origin = QString::fromUtf8(request.value("origin"));
            if (!origin.isEmpty() && !sameOrigin(origin, QString::fromUtf8(request.value("host")))) {
                responder.write(jsonBody(QJsonObject{{"error", "Not from this desk's page"}}), "application/json",
                                StatusCode::Forbidden);
                return true;
            }
            if (checkMessageSize(static_cast<std::size_t>(request.body().size()))) {
                responder.write(jsonBody(QJsonObject{{"error", "Request too long"}}), "application/json",
                                StatusCode::PayloadTooLarge);
                return true;
            }
            const RemotePlayServer::Reply reply = server_.signIn(request.remoteAddress(), request.body());
            responder.write(reply.body, {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                            static_cast<StatusCode>(reply.status));
            return true;
        }
        const auto file = server_.pageFiles().constFind(path);
        if (file == server_.pageFiles().constEnd()) {
            responder.write(QByteArrayLiteral("Not found\n"), "text/plain; charset=utf-8", StatusCode::NotFound);
            return true;
        }
        if (request.method() != QHttpServerRequest::Method::Get && request.method() != QHttpServerRequest::Method::Head) {
            responder.write(QByteArrayLiteral("Use GET\n"), "text/plain; charset=utf-8", StatusCode::MethodNotAllowed);
            return true;
        }
        QFile resource(file.value());
        if (!resource.open(QIODevice::ReadOnly)) {
            responder.write(StatusCode::InternalServerError);
            return true;
        }
        responder.write(resource.readAll(),
                        {{"Content-Type", contentType(file.value())},
                         {"Cache-Control", "no-cache"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"X-Frame-Options", "DENY"}});
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QByteArrayLiteral("Not found\n"), "text/plain; charset=utf-8",
                                             StatusCode::NotFound);
    }

private:
    RemotePlayServer& server_;
};

RemotePlayServer::RemotePlayServer(RemoteDesk& desk, desk::EventLog& log, TimerFactory& timers,
                                   const MonotonicClock& clock, const QString& pageRoot, QObject* parent)
    : QObject(parent), desk_(desk), log_(log), clock_(clock), access_(clock), sendTimer_(timers.createTimer())
{
    loadRemotePage();
    const QDir root(pageRoot);
    for (const QString& name : root.entryList(QDir::Files, QDir::Name)) {
        pageFiles_.insert(QStringLiteral("/") + name, root.filePath(name));
    }
    if (pageFiles_.contains(QStringLiteral("/index.html"))) {
        pageFiles_.insert(QStringLiteral("/"), root.filePath(QStringLiteral("index.html")));
    }
    sendTimer_->setCallback([this] { sendChanges(); });
    listenerId_ = desk_.addListener([this] { deskChanged(); });
}

RemotePlayServer::~RemotePlayServer()
{
    desk_.removeListener(listenerId_);
    closeForQuit();
}

void RemotePlayServer::closeForQuit()
{
    closeAll(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("The desk program was closed"));
    stop();
}

QString RemotePlayServer::start(const QHostAddress& address, quint16 port)
{
    stop();
    auto front = std::make_unique<RemoteHttpFront>(*this);
    auto* listener = new QTcpServer(front.get());
    if (!listener->listen(address, port)) {
        const QString where = address == QHostAddress::Any ? QStringLiteral("all networks") : address.toString();
        const QString problem =
            listener->serverError() == QAbstractSocket::AddressInUseError
                ? QStringLiteral("Port %1 is in use by another program; choose another port.").arg(port)
                : QStringLiteral("Cannot listen on %1 port %2: %3.").arg(where).arg(port).arg(listener->errorString());
        note("Remote play: " + problem.toStdString());
        return problem;
    }
    front->bind(listener);
    connect(front.get(), &QAbstractHttpServer::newWebSocketConnection, this, &RemotePlayServer::acceptWebSockets);
    front_ = std::move(front);
    listener_ = listener;
    return {};
}

std::string RemotePlayServer::startListening(const std::string& address, std::uint16_t port)
{
    return start(QHostAddress(QString::fromStdString(address)), port).toStdString();
}

void RemotePlayServer::stop(const QString& reason)
{
    closeAll(kCloseSwitchedOff, reason);
    sendTimer_->stop();
    if (listener_) {
        listener_->close();
    }
    if (front_) {
        // Requests in flight finish from the event loop first.
        front_.release()->deleteLater();
    }
    listener_ = nullptr;
}

bool RemotePlayServer::isListening() const
{
    return listener_ && listener_->isListening();
}

quint16 RemotePlayServer::port() const
{
    return isListening() ? listener_->serverPort() : 0;
}

void RemotePlayServer::setAccessCode(const QString& code)
{
    const std::string newCode = code.toStdString();
    if (newCode == access_.code()) {
        return;
    }
    access_.setCode(newCode);
    // A new code signs every page out, open ones too: each asks for the new code.
    closeAll(kCloseNotSignedIn, QStringLiteral("Not signed in"));
}

void RemotePlayServer::closeAll(quint16 code, const QString& reason)
{
    if (clients_.empty()) {
        return;
    }
    while (!clients_.empty()) {
        QWebSocket* socket = clients_.front().socket;
        clients_.pop_front();
        refuse(socket, code, reason);
    }
    emit clientCountChanged(0);
}

RemotePlayServer::Reply RemotePlayServer::signIn(const QHostAddress& from, const QByteArray& body)
{
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString address = addressText(from);
    const RemoteAccess::SignIn result =
        access_.signIn(address.toStdString(), request.value("code").toString().toStdString());
    switch (result.outcome) {
    case RemoteAccess::SignIn::Outcome::accepted:
        return {200, jsonBody(QJsonObject{{"token", QString::fromStdString(result.token)}})};
    case RemoteAccess::SignIn::Outcome::lockedOut:
        return {429, jsonBody(QJsonObject{
                         {"error", QStringLiteral("Too many wrong codes; try again in %1 s").arg(result.waitSeconds)}})};
    case RemoteAccess::SignIn::Outcome::wrongCode:
        break;
    }
    note("Remote " + address.toStdString() + ": wrong access code");
    if (result.guessingSeen) {
        note("Remote play: many wrong access codes from several addresses; sign-in paused for "
             + std::to_string(kGuessingPauseSeconds) + " s");
        if (guessingSeen_) {
            guessingSeen_();
        }
    }
    return {403, jsonBody(QJsonObject{{"error", "Wrong access code"}})};
}

void RemotePlayServer::acceptWebSockets()
{
    while (front_ && front_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = front_->nextPendingWebSocketConnection();
        if (socket) {
            admit(socket.release());
        }
    }
}

void RemotePlayServer::admit(QWebSocket* socket)
{
    socket->setParent(this);
    const QUrl url = socket->requestUrl();
    const QString host = url.port() < 0 ? url.host() : url.host() + ':' + QString::number(url.port());
    if (url.path() != QLatin1String("/ws")) {
        refuse(socket, kCloseNotFound, QStringLiteral("Not found"));
        return;
    }
    if (!sameOrigin(socket->origin(), host)) {
        refuse(socket, kCloseWrongOrigin, QStringLiteral("Not from this desk's page"));
        return;
    }
    if (!access_.isSignedIn(QUrlQuery(url).queryItemValue(QStringLiteral("token")).toStdString())) {
        refuse(socket, kCloseNotSignedIn, QStringLiteral("Not signed in"));
        return;
    }
    if (clients_.size() >= static_cast<std::size_t>(kMaxRemoteClients)) {
        refuse(socket, kCloseTooManyClients, QStringLiteral("Too many remote clients"));
        return;
    }
    socket->setMaxAllowedIncomingMessageSize(kLargestReadMessage);
    socket->setMaxAllowedIncomingFrameSize(kLargestReadMessage);
    Client& client = clients_.emplace_back();
    client.socket = socket;
    client.origin = Origin{"Remote", addressText(socket->peerAddress()).toStdString()};
    client.sent = desk_.snapshot();
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const Client& c) { return c.socket == socket; });
        if (it != clients_.end()) {
            received(*it, text);
        }
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [socket](const QByteArray&) {
        socket->sendTextMessage(QString::fromUtf8(jsonBody(errorMessage("Commands are JSON text messages"))));
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropClient(socket); });
    socket->sendTextMessage(QString::fromUtf8(jsonBody(snapshotMessage(client.sent))));
    note(client.origin.mark() + ": page connected");
    emit clientCountChanged(clientCount());
}

void RemotePlayServer::refuse(QWebSocket* socket, quint16 code, const QString& reason)
{
    socket->disconnect(this);
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A client that never answers the close is cut off, so refused sockets cannot pile up.
    QTimer::singleShot(kCloseAnswerMs, socket, [socket] { socket->abort(); });
}

void RemotePlayServer::dropClient(QWebSocket* socket)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const Client& c) { return c.socket == socket; });
    if (it == clients_.end()) {
        return;
    }
    note(it->origin.mark() + ": page closed");
    clients_.erase(it);
    socket->deleteLater();
    emit clientCountChanged(clientCount());
}

void RemotePlayServer::received(Client& client, const QString& text)
{
    const auto reply = [&client](const std::string& reason) {
        client.socket->sendTextMessage(QString::fromUtf8(jsonBody(errorMessage(QString::fromStdString(reason)))));
    };
    const QByteArray bytes = text.toUtf8();
    if (const std::optional<Refusal> tooLong = checkMessageSize(static_cast<std::size_t>(bytes.size()))) {
        reply(tooLong->reason);
        return;
    }
    if (!client.rate.admit(clock_.nowMicroseconds())) {
        reply("Too many commands (more than 200 a second); this one was not applied");
        return;
    }
    const std::variant<Command, Refusal> parsed = commandFromJson(bytes);
    if (const Refusal* refusal = std::get_if<Refusal>(&parsed)) {
        reply(refusal->reason);
        return;
    }
    if (const std::optional<Refusal> refusal = desk_.apply(std::get<Command>(parsed), client.origin)) {
        reply(refusal->reason);
    }
}

void RemotePlayServer::deskChanged()
{
    if (clients_.empty() || sendTimer_->isActive()) {
        return;
    }
    // At once (after the action that changed the desk has finished) unless a message went
    // out within the spacing; then at the end of the spacing, with the newest state.
    const std::int64_t spacingUs = kStateMessageSpacingMs * 1000;
    const std::int64_t sinceUs = clock_.nowMicroseconds() - lastSentUs_;
    const std::int64_t waitUs = sentBefore_ ? std::max<std::int64_t>(0, spacingUs - sinceUs) : 0;
    sendTimer_->startSingleShot((waitUs + 999) / 1000);
}

void RemotePlayServer::sendChanges()
{
    if (clients_.empty()) {
        return;
    }
    const RemoteSnapshot now = desk_.snapshot();
    for (Client& client : clients_) {
        if (const std::optional<QJsonObject> message = changesMessage(changesBetween(client.sent, now))) {
            client.socket->sendTextMessage(QString::fromUtf8(jsonBody(*message)));
            client.sent = now;
        }
    }
    lastSentUs_ = clock_.nowMicroseconds();
    sentBefore_ = true;
}

void RemotePlayServer::note(const std::string& text)
{
    log_.appendTextToLog(text);
}

} // namespace quendal::app::remote
