#pragma once

#include "quendal/app/remote/RemoteCommand.h"
#include "quendal/app/remote/RemoteSnapshot.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace quendal::app::remote {

// The page's messages, as JSON objects: the whole state on connecting, then only what changed.
QJsonObject snapshotMessage(const RemoteSnapshot& snapshot);
// Empty when nothing changed.
std::optional<QJsonObject> changesMessage(const SnapshotChanges& changes);
QJsonObject errorMessage(const QString& reason);

// One command as the page sends it, typed and checked.
std::variant<Command, Refusal> commandFromJson(const QByteArray& text);

} // namespace quendal::app::remote
