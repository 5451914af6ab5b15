/*
 * Translates each transport failure kind into its Failure counterpart and returns the text
 * message() gives for it.
 */
#include "engine/request_error.h"

#include "engine/messages.h"

namespace engine {

std::string request_error(TransportFailure failure) {
  switch (failure) {
    case TransportFailure::Timeout:
      return message(Failure::Timeout);
    case TransportFailure::Tls:
      return message(Failure::Tls);
    case TransportFailure::Dns:
      return message(Failure::Dns);
    case TransportFailure::Connect:
      return message(Failure::Connection);
    case TransportFailure::Other:
      return message(Failure::Network);
  }
  // Reached only by a value outside the enumerators, such as a cast integer; without it the
  // function would end without returning.
  return message(Failure::Network);
}

}  // namespace engine
