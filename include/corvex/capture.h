/* The capture pipeline of libcorvex-json: captured frames in, whole 1905.1 messages out.
 * Link with -lcorvex-json. It reads no file and needs no capture library: the caller reads
 * the frames (from a pcap or pcapng file, a live interface, anywhere) and hands each one
 * over with its captured and original length, its time and its link type.
 *
 * Frames are Ethernet (with up to two VLAN tags) or Linux cooked (v1 and v2); those of
 * another link type or protocol are counted and passed over. Fragments are joined into
 * messages by sender, message type and mid, in fragment order whatever order they came in.
 * Nothing is guessed: a message that misses fragments is joined from those that came and
 * says which did not; a repeated fragment is left out with a note, the first copy kept;
 * a frame cut by the capture is the capture's doing, not the sender's.
 *
 * Unfinished messages are held within bounds: a count, the bytes they hold and, when asked
 * for, an age. A message given up to keep within them is handed out at once with its notes,
 * saying what it was still missing. Every message is handed out exactly once.
 *
 * Messages handed out, and everything they point to, belong to the pipeline and stay valid
 * until the next call of corvex_capture_add, corvex_capture_expire, corvex_capture_finish
 * or corvex_capture_free on it. One pipeline serves one thread at a time; separate
 * pipelines are independent. */
#ifndef CORVEX_CAPTURE_H
#define CORVEX_CAPTURE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The link types whose frames the pipeline reads, numbered as capture files number them. */
#define CORVEX_LINK_ETHERNET 1
#define CORVEX_LINK_LINUX_SLL 113
#define CORVEX_LINK_LINUX_SLL2 276

/* The bounds used for a limit given as 0. */
#define CORVEX_CAPTURE_MAX_PENDING 4096
#define CORVEX_CAPTURE_MAX_PENDING_BYTES (16u << 20)

struct corvex_capture_limits {
    size_t max_pending;       /* unfinished messages held at once; 0 for the default */
    size_t max_pending_bytes; /* bytes they hold, bookkeeping included; 0 for the default */
    /* Microseconds an unfinished message waits for its fragments after its first one came,
     * measured on the frames' times; 0 for no bound by age (a file's times may be anything;
     * a live capture's are the clock's). */
    uint64_t max_age_us;
};

/* How a message came to be handed out. */
enum corvex_capture_completion {
    CORVEX_CAPTURE_WHOLE = 0,      /* its fragments came, up to the one flagged last */
    CORVEX_CAPTURE_UNFINISHED = 1, /* still waiting when corvex_capture_finish was called */
    CORVEX_CAPTURE_REPLACED = 2,   /* a new first fragment came under the same key */
    CORVEX_CAPTURE_TOO_MANY = 3,   /* given up to hold no more than max_pending messages */
    CORVEX_CAPTURE_TOO_LARGE = 4,  /* given up to hold no more than max_pending_bytes */
    CORVEX_CAPTURE_TOO_OLD = 5     /* given up after waiting max_age_us */
};

/* One fragment as it came. */
struct corvex_capture_fragment {
    uint8_t id;
    bool ended;             /* an End of message closed its TLVs */
    uint16_t end_length;    /* the length that End of message declares; 0 when well formed */
    uint64_t packet;        /* the number of its frame, 1 for the first frame added */
    uint32_t captured_size; /* frame bytes the capture kept */
    uint32_t original_size; /* frame bytes on the wire */
    size_t cut_bytes;       /* bytes of a last TLV that did not fit the fragment */
    /* Bytes after End of message's header up to the last that is not 0 (zeros are padding),
     * which a receiver ignores, and the whole TLVs among them after its declared value. */
    size_t bytes_after_end;
    size_t tlvs_after_end;
};

/* What went wrong on the way, one note each: `kind` is the same for every message it
 * concerns ("fragments missing"), `text` says this message's case ("fragments 2, 3 never
 * came"); `fault` is false for what leaves the message whole (a repeated fragment). */
struct corvex_capture_note {
    const char *kind;
    const char *text;
    bool fault;
};

struct corvex_capture_message {
    uint64_t packet;       /* the number of the frame of the fragment that came first */
    int64_t seconds;       /* its time */
    uint32_t microseconds; /* below the second */
    /* The addresses of the fragment that speaks for the message (fragment 0 once it came,
     * otherwise the first to come); null when the link layer keeps none: a cooked capture
     * has no destination, and a sender only when it kept a 6-byte Ethernet address. */
    const uint8_t *source;
    const uint8_t *destination;
    const char *cooked;   /* how a cooked capture saw it ("multicast", "sent by us", ...) */
    uint16_t vlan_ids[2]; /* outer tag first */
    uint8_t vlan_count;
    /* The message: the 8-byte header of the fragment that speaks for it with fragment id 0
     * and the last-fragment flag set, the whole TLVs of every fragment that came in
     * fragment order, then End of message (00 00 00). */
    const uint8_t *bytes;
    size_t size;
    const struct corvex_capture_fragment *fragments; /* in fragment order, repeats left out */
    size_t fragment_count;
    const uint8_t *missing; /* fragment ids known to be missing */
    size_t missing_count;
    bool last_fragment_seen;
    enum corvex_capture_completion completion;
    const struct corvex_capture_note *notes; /* none for a message that came whole and once */
    size_t note_count;
    /* The rest of each VLAN tag of vlan_ids: its TPID (0x8100, or 0x88A8 for an 802.1ad
     * outer tag), its 3 priority bits and its drop-eligible bit. */
    uint16_t vlan_tpids[2];
    uint8_t vlan_priorities[2];
    bool vlan_drop_eligible[2];
};

struct corvex_capture_counts {
    uint64_t packets;     /* frames added */
    uint64_t frames;      /* of them, 1905.1 frames */
    uint64_t messages;    /* handed out */
    uint64_t given_up;    /* of them, given up to keep within the limits */
    size_t pending;       /* unfinished messages held now */
    size_t pending_bytes; /* the bytes they hold */
};

/* A message copied whole into one block by corvex_capture_next_block, for a caller to whom
 * each pointer of corvex_capture_message costs a call of its own (a foreign-function
 * interface): this header, then the parts it points to at offsets from the block's start.
 * The fields mean what those of corvex_capture_message mean; a part of size 0 has offset 0.
 * Fragments and notes are arrays aligned for their records, every other part is bytes. */
struct corvex_capture_block_note {
    uint64_t kind_at, kind_size; /* the texts, without a zero byte after them */
    uint64_t text_at, text_size;
    bool fault;
};

struct corvex_capture_block {
    uint64_t packet;
    int64_t seconds;
    uint32_t microseconds;
    int32_t completion; /* an enum corvex_capture_completion */
    uint8_t source[6];  /* when has_source; zeros otherwise, and so the destination */
    uint8_t destination[6];
    bool has_source;
    bool has_destination;
    bool last_fragment_seen;
    uint8_t vlan_count;
    uint16_t vlan_ids[2];
    uint16_t vlan_tpids[2];
    uint8_t vlan_priorities[2];
    bool vlan_drop_eligible[2];
    uint64_t bytes_at, size;               /* the message */
    uint64_t fragments_at, fragment_count; /* struct corvex_capture_fragment each */
    uint64_t notes_at, note_count;         /* struct corvex_capture_block_note each */
    uint64_t missing_at, missing_count;    /* fragment ids */
    uint64_t cooked_at, cooked_size;       /* offset 0 for none; the text without a zero */
};

typedef struct corvex_capture corvex_capture;

/* A pipeline with the given limits (null for the defaults), or null when out of memory. */
corvex_capture *corvex_capture_new(const struct corvex_capture_limits *limits);
/* Releases the pipeline and everything it holds; null is ignored. */
void corvex_capture_free(corvex_capture *capture);

/* Takes one frame: `captured_size` bytes at `frame`, `original_size` long on the wire (a
 * frame cut by the capture's snapshot length is shorter than that). Microseconds of a
 * second or more are carried into the seconds. Returns the number of
 * messages it completed or caused to be given up, to be taken with corvex_capture_next. */
size_t corvex_capture_add(corvex_capture *capture, const uint8_t *frame, size_t captured_size,
                          size_t original_size, int64_t seconds, uint32_t microseconds,
                          int link_type);

/* Gives up the messages that have waited longer than max_age_us at the given time (a live
 * capture calls it when no frame came for a while); returns how many, as corvex_capture_add
 * does. Without a bound by age it gives up nothing. */
size_t corvex_capture_expire(corvex_capture *capture, int64_t seconds, uint32_t microseconds);

/* Hands out every message still unfinished, the oldest first: the capture has ended. The
 * pipeline is empty afterwards and may take frames again; its counts go on. */
size_t corvex_capture_finish(corvex_capture *capture);

/* The next message that the last call completed, in order, or null when none is left. */
const struct corvex_capture_message *corvex_capture_next(corvex_capture *capture);

/* The next message of the last call, as corvex_capture_next would hand it out, copied into
 * `block` (aligned as malloc aligns) as a corvex_capture_block and its parts, when they fit
 * in `capacity` bytes. Returns the size of that block: above `capacity`, nothing is copied
 * and the message stays next, for a call with a block that large; 0 when none is left.
 * The copy is the caller's and outlives the pipeline's storage. */
size_t corvex_capture_next_block(corvex_capture *capture, void *block, size_t capacity);

void corvex_capture_get_counts(const corvex_capture *capture, struct corvex_capture_counts *counts);

#ifdef __cplusplus
}
#endif

#endif /* CORVEX_CAPTURE_H */
