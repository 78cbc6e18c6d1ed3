/*
 * Adds one command whose handler checks the source against the granted paths before the outputs do
 * any work, so a refused source changes nothing. The handler keeps references, so outputs and
 * grants must outlive the table's use of it.
 */
#include "ffmpeg/file_dates.h"

#include <string>

namespace reelwise::ffmpeg {

void add_file_date_commands(CommandTable& table, Outputs& outputs, const GrantedPaths& grants) {
  table.add({.name = "keep_file_date",
             .args = {{"source", ArgType::kText}, {"output", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = [&outputs, &grants](const Json& args, const Reply& reply) {
               const auto source = args.at("source").get<std::string>();
               if (!grants.contains(source)) {
                 return reply(Error{"keep_file_date: the source is not a file the user chose"});
               }
               auto kept = outputs.keep_date(source, args.at("output").get<std::string>());
               if (!kept) return reply(Error{kept.error()});
               // Null reports success; there is no value to return.
               reply(Json(nullptr));
             }});
}

}  // namespace reelwise::ffmpeg
