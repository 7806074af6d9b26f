#pragma once

#include <optional>
#include <string>

#include "host/PlistValue.h"

namespace host {

// The platform's property-list serialization. Reading takes XML and binary lists alike;
// writing gives XML. Malformed data, objects nested deeper than 256 levels and lists over
// 4 GB are refused (nothing is answered). Dates and data read as such; keyed-archive
// identifiers are left out.
std::optional<PlistValue> parsePropertyList(const char* bytes, size_t size);
std::optional<PlistValue> readPropertyListFile(const std::string& path);

// Nothing when a string or a key is not UTF-8, which the XML form cannot carry.
std::optional<std::string> propertyListXML(const PlistValue& root);

// The XML form, written through FileManager::writeAtomically.
bool writePropertyListFile(const PlistValue& root, const std::string& path);

}  // namespace host
