// How grave a message to the user is: it chooses the box's icon and title.
#pragma once

namespace kestra {

enum class MessageKind { kInformation, kWarning, kError };

}  // namespace kestra
