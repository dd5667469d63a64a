// The plain-callback form of compress and decompress, as thin adapters onto
// the context form. A plain sink cannot refuse its bytes.
#include "packed_stream.hpp"

namespace packed {
namespace {

uint16_t read_plain(void* context, uint8_t* buffer, uint16_t* count) {
    return (*static_cast<source_callback*>(context))(buffer, count);
}

bool write_plain(void* context, const uint8_t* buffer, uint16_t count) {
    // The plain sink takes a mutable pointer for historical reasons; it only reads the bytes.
    (*static_cast<sink_callback*>(context))(const_cast<uint8_t*>(buffer), &count);
    return true;
}

}  // namespace

status compress(source_callback source, sink_callback sink, void* work_area, const uint16_t* literal_mode,
                const uint16_t* dictionary_size) {
    if (source == nullptr || sink == nullptr || literal_mode == nullptr || dictionary_size == nullptr)
        return status::invalid_parameters;
    return compress(byte_source{read_plain, &source}, byte_sink{write_plain, &sink}, work_area, *literal_mode,
                    *dictionary_size, DEFAULT_LEVEL);
}

status decompress(source_callback source, sink_callback sink, void* work_area) {
    if (source == nullptr || sink == nullptr) return status::invalid_parameters;
    return decompress(byte_source{read_plain, &source}, byte_sink{write_plain, &sink}, work_area);
}

}  // namespace packed
