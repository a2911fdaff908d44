/*
 * Lists the memory an encoder reads for a record by walking it with a visitor that notes pointers
 * and sizes instead of producing bytes. The type byte selects a description, the record's own
 * block goes in first, and the walk appends heap blocks to the same vector. The blocks borrow the
 * record's memory, so they are valid only while it lives.
 */
#include "record_blocks.h"

#include "tlv_types.h"
#include "walkers.h"

namespace corvex::bench {
namespace {

// A walker that notes every heap member it passes and walks into the elements of lists;
// fields inside the record are read with the record's own block.
class Gatherer : public Vocabulary<Gatherer> {
  public:
    explicit Gatherer(std::vector<Block> &blocks) : blocks_(blocks) {}

    template <class... A>
    bool u8(A &&...) {
        return true;
    }
    template <class... A>
    bool u16(A &&...) {
        return true;
    }
    template <class... A>
    bool u32(A &&...) {
        return true;
    }
    template <class... A>
    bool u24le(A &&...) {
        return true;
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]>) {
        return true;
    }
    template <class... A>
    bool packed(A &&...) {
        return true;
    }
    template <class... A>
    bool tied(A &&...) {
        return true;
    }
    template <class... A>
    bool at_most(A &&...) {
        return true;
    }
    template <class... A>
    bool text(A &&...) {
        return true;
    }

    // Notes the array as one block before its elements are walked, so nested heap members follow
    // it: 3 elements of 16 bytes give a 48-byte block, then whatever the elements point to.
    template <class S, class P, class F>
    bool list(S &&size, Named<P> array, F &&each, const char * = nullptr) {
        const size_t count = *size_of(size).value;
        if (count == 0 || array.value == nullptr) return true;
        note(array.value, count * sizeof *array.value);
        for (size_t i = 0; i < count; ++i) each(*this, array.value[i]);
        return true;
    }
    template <class S, class P>
    bool bytes(S &&size, Named<P> data, const char * = nullptr) {
        note(data.value, run_held(size_of(size), data.value));
        return true;
    }
    template <class N, class P>
    bool rest_text(N, Named<P> text, const char * = nullptr) {
        // The null test can't be left to note(), since text_length would already have run on the
        // pointer.
        if (text.value != nullptr) note(text.value, text_length(text.value));
        return true;
    }
    template <class N, class P>
    bool sized_text(N count, Named<P> text, const char * = nullptr) {
        note(text.value, count);
        return true;
    }

  private:
    void note(const void *data, size_t size) {
        if (data != nullptr && size != 0) blocks_.push_back({data, size});
    }

    std::vector<Block> &blocks_;
};

template <class D>
void gather(const uint8_t *record, std::vector<Block> &blocks) {
    // The cast holds only if D describes the type in the record's first byte, which the switch in
    // record_blocks ensures.
    const auto &r = *reinterpret_cast<const typename D::Record *>(record);
    blocks.push_back({record, sizeof r});
    Gatherer gatherer(blocks);
    D::walk(gatherer, r);
}

}  // namespace

std::vector<Block> record_blocks(const uint8_t *record) {
    std::vector<Block> blocks;
    switch (record[0]) {
#define GATHERED(family, code, description)          \
    case code:                                       \
        gather<family::description>(record, blocks); \
        break;
        CORVEX_TLV_TYPES(GATHERED)
#undef GATHERED
        default:
            // An unknown type leaves the list empty, and EncodeFloor aborts on that.
            break;
    }
    return blocks;
}

}  // namespace corvex::bench
