// Placeholder until the text files land.
#include "platform/text_file.h"
namespace platform {
struct TextFileWriter::Impl {};
TextFileWriter::TextFileWriter(Dos&, std::string_view) { throw FileError("Bad file name"); }
TextFileWriter::~TextFileWriter() = default;
void TextFileWriter::write(std::string_view) {}
void TextFileWriter::writeLine(std::string_view) {}
void TextFileWriter::close() {}
struct TextFileReader::Impl {};
TextFileReader::TextFileReader(Dos&, std::string_view) { throw FileError("File not found"); }
TextFileReader::~TextFileReader() = default;
std::string TextFileReader::readLine() { return {}; }
bool TextFileReader::atEnd() { return true; }
void TextFileReader::close() {}
}  // namespace platform
