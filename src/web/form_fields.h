// The fields of a form post (application/x-www-form-urlencoded), as browsers and scripts send
// them: "name=M%C3%BCller&wert=4%3A35%2C2".
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace mv {

using FormFields = std::map<std::string, std::string>;

// Decodes body into fields ("+" is a blank, %XX a byte). 0, or -1 with a German reason for a
// broken escape or a field given twice.
int read_form_fields(std::string_view body, FormFields& fields, std::string& reason);

// The value of a field, empty when it is not there.
std::string form_value(const FormFields& fields, const std::string& name);

// The form encoding of text, for the pages' own links and tests.
std::string form_encoded(std::string_view text);

}  // namespace mv
