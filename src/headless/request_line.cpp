#include "headless/request_line.h"

#include "json/writer.h"

namespace headless {

RequestLine read_request_line(json::Value line) {
  RequestLine request;
  if (!line.is_object()) return request;
  json::Object& members = line.as_object();
  if (json::Value* scope = members.find("scope"); scope != nullptr && scope->is_string()) {
    request.scope = std::move(scope->as_string());
  }
  if (json::Value* input = members.find("input")) request.input = std::move(*input);
  if (json::Value* id = members.find("id")) request.id = std::move(*id);
  return request;
}

std::string reply_line(json::Value id, tolvane::Result<json::Value> outcome) {
  json::Object reply;
  reply.set("id", std::move(id));
  if (outcome) {
    reply.set("response", std::move(outcome).value());
  } else {
    reply.set("error", json::Value(outcome.error()));
  }
  std::string line = json::write_compact(json::Value(std::move(reply)));
  line.push_back('\n');
  return line;
}

}  // namespace headless
