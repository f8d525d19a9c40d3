#include "config/json_request.h"

#include <json/json.h>

namespace dvrlink {
namespace {

bool Parse(const std::string& text, Json::Value& value) {
    try {
        return Json::Reader().parse(text, value);
    } catch (const Json::Exception&) {
        return false;  // how the reader refuses a value that is nested too deep
    }
}

}  // namespace

std::optional<std::string> BuildJsonRequest(const std::string& uri, const std::string& body) {
    Json::Value request;
    request["uri"] = uri;
    request["method"] = "GET";
    Json::Value& parsedBody = request["body"];
    if (!body.empty() && !Parse(body, parsedBody)) {
        return std::nullopt;
    }
    return Json::FastWriter().write(request);
}

}  // namespace dvrlink
