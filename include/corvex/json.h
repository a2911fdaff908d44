/* libcorvex-json: every TLV and CMDU as an indented text and as JSON, and JSON back to wire
 * bytes. Link with -lcorvex-json; the library holds its own copy of the codec, so it needs
 * libcorvex only for what this header does not offer.
 *
 * Ownership is the same everywhere: every string and buffer a function hands back is the
 * caller's and is released with corvex_json_free, error texts included. On failure a
 * function returns null (or false) and, when `error` is not null, sets *error to a text
 * saying why; on success *error is set to null. Nothing is printed.
 *
 * Inputs are taken with their size: no function reads past `size` bytes, and a JSON text
 * need not end in a zero byte.
 *
 * The JSON of a TLV is an object: "tlv_type" (a number), "tlv_name" (the type's constant
 * name, informative: it is checked when given back), then one key per field that travels,
 * named as the record's member. Lists are arrays of objects; counts are not shown, they
 * follow from the arrays. MAC addresses are "aa:bb:cc:dd:ee:ff", other byte runs a string
 * of hexadecimal digits, texts a string when they are valid UTF-8 and {"hex": "..."}
 * otherwise; given back, any byte run may also be {"hex": "..."}, and a one-bit flag true
 * or false. A number whose value has a name is followed by "<field>/name", that name
 * ("media_type": 261, "media_type/name": "IEEE 802.11ac (5 GHz)"), and a bit set by
 * "<field>/names", an array of the names of the bits that are set; both are informative,
 * and given back they are passed by unread. A TLV that the codec cannot decode is shown
 * as {"tlv_type", "tlv_name", "raw": hex of its value, "error": why}; given back, "raw" is
 * sent as it stands.
 *
 * The JSON of a CMDU is an object: "message_version", "message_type", "message_name",
 * "mid", "relay" (true or false) and "tlvs", an array of TLV objects without End of
 * message, which ends every message by itself.
 *
 * Given back, a "tlv_type" or "message_type" may be the type's name instead of its number
 * ("message_type": "CMDU_TYPE_TOPOLOGY_QUERY"), matched as the name lookups below match.
 *
 * A JSON text nested deeper than 32 levels is refused with the path of the value that goes
 * too deep; no record nests nearly as deep. Refusals quote at most the first 40 bytes or so
 * of an offending value. */
#ifndef CORVEX_JSON_H
#define CORVEX_JSON_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Releases any string or buffer this library returned; null is ignored. */
void corvex_json_free(void *block);

/* The library's version, "MAJOR.MINOR.PATCH", as a static text that is not freed. It may
 * be newer than the CORVEX_VERSION_STRING a program was compiled with. */
const char *corvex_json_version(void);

/* One wire TLV (type, 16-bit length, value) of `size` bytes, as JSON on one line or as an
 * indented text, one field a line, each line starting with `indent` spaces. Bytes after
 * the TLV's declared length are ignored; a TLV longer than `size` is refused. */
char *corvex_tlv_to_json(const uint8_t *tlv, size_t size, char **error);
char *corvex_tlv_to_text(const uint8_t *tlv, size_t size, unsigned indent, char **error);

/* Why a wire TLV does not decode, or null when it does: the length rule it breaks, the
 * field that runs past the value ("value ends at byte 12, field `ch_list` needs 4 more"),
 * or the codec's own diagnostic ("Empty tlv"). */
char *corvex_tlv_explain(const uint8_t *tlv, size_t size);

/* For the few TLV types whose layout here knowingly differs from the published one, what a
 * peer that follows the published layout should know ("this codec reads a length byte in
 * front of the frame body, ..."); null for every other type. The text is a constant of the
 * library: it is not freed. */
const char *corvex_tlv_layout_note(uint8_t tlv_type);

/* What the codec makes of a wire TLV: decoded and encoded again, does it give back the
 * same bytes? On CORVEX_TLV_DIFFERS, *differs_at (when not null) is the first offset that
 * differs, the shorter size when one is a prefix of the other; otherwise it is left alone.
 * For every verdict but CORVEX_TLV_SAME, *reason (when not null) says why, as
 * corvex_tlv_explain does; the caller frees it. */
enum corvex_tlv_verdict {
    CORVEX_TLV_SAME = 0,        /* decodes and re-encodes to the same bytes */
    CORVEX_TLV_DIFFERS = 1,     /* decodes, re-encodes to other bytes */
    CORVEX_TLV_UNENCODABLE = 2, /* decodes, but the record does not encode */
    CORVEX_TLV_UNDECODABLE = 3  /* does not decode, or is cut short by `size` */
};
enum corvex_tlv_verdict corvex_tlv_check(const uint8_t *tlv, size_t size, size_t *differs_at,
                                         char **reason);

/* The JSON of one TLV to its wire bytes, in *tlv (of *tlv_size bytes). Refusals name the
 * field's path: "ch_report[2].op_class: 300 does not fit u8". */
bool corvex_tlv_from_json(const char *json, size_t json_size, uint8_t **tlv, size_t *tlv_size,
                          char **error);

/* A whole message: its 8-byte 1905.1 header, then its TLVs up to End of message (or to
 * the end of `size`). */
char *corvex_cmdu_to_json(const uint8_t *cmdu, size_t size, char **error);
char *corvex_cmdu_to_text(const uint8_t *cmdu, size_t size, char **error);

/* Which rules the library holds for a message type: those of the Multi-AP profiles, those of
 * 1905.1 for a base message that the profiles add nothing to (topology discovery, vendor
 * specific, link metrics, renew, push button, higher layer, interface power, generic phy),
 * or none. */
enum corvex_cmdu_rules { CORVEX_RULES_NONE = 0, CORVEX_RULES_PROFILES = 1, CORVEX_RULES_1905 = 2 };
enum corvex_cmdu_rules corvex_cmdu_rules_of(uint16_t message_type);

/* Whether a message satisfies the rules of its type under Multi-AP profile 1 or 2, or, with
 * profile 0, the 1905.1 rules of its type. When it does not, *report (when not null) lists
 * the rules it breaks, one a line, for example
 * "0xB3 MAP_TLV_PROFILE2_AP_CAPABILITY wanted once, seen 0 times". */
bool corvex_cmdu_validate(const uint8_t *cmdu, size_t size, uint8_t profile, char **report);

/* The profile whose rules a message satisfies (1 or 2; 1 when both are) and, for the WSC
 * message, its form (0 agent, 1 controller; 0xFF otherwise). False when it satisfies
 * neither; *report then holds the broken rules of both profiles. */
bool corvex_cmdu_detect_profile(const uint8_t *cmdu, size_t size, uint8_t *profile, uint8_t *mode,
                                char **report);

/* Every verdict of a message's rules at once, from one listing of its TLVs: what
 * corvex_cmdu_rules_of, corvex_cmdu_validate for profiles 1 and 2 (and for the 1905.1
 * rules, where the type has them) and corvex_cmdu_detect_profile's WSC form would say, for
 * the cost of one of them. kept[0] and kept[1] are the profiles' verdicts; kept[2] the
 * 1905.1 rules', false and without lines unless `rules` is CORVEX_RULES_1905. The broken
 * rules are written to the caller's `lines` back to back, each line worded
 * as corvex_cmdu_validate words it and ended by a newline, with no zero byte after: profile
 * 1's first, up to byte ends[0], then profile 2's up to ends[1], then the 1905.1 rules' up
 * to ends[2]. The call returns ends[2], the bytes the lines take; when that is more than
 * `capacity`, nothing is written to `lines` (which may then be null) and the call can be
 * made again with room enough. A message shorter than its header breaks both profiles with
 * the line that says so. */
struct corvex_cmdu_judgement {
    enum corvex_cmdu_rules rules;
    bool kept[3];     /* profile 1, profile 2, 1905.1 */
    uint8_t wsc_form; /* 0 agent, 1 controller; 0xFF when not found or not the WSC message */
    size_t ends[3];
};
size_t corvex_cmdu_judge(const uint8_t *cmdu, size_t size, struct corvex_cmdu_judgement *judgement,
                         char *lines, size_t capacity);

/* The JSON of one message to the frames that carry it (1905.1 header and whole TLVs, no
 * Ethernet header), cut at TLV boundaries so that no frame exceeds `max_frame_size` bytes
 * (0 for 1500; above 1500 only for jumbo frames); the last frame has the last-fragment flag
 * and ends with End of message. Refused: a `max_frame_size` below 11 (the header and one
 * TLV header), a TLV that does not fit a frame (named by its index), and End of message
 * among "tlvs". The frames lie back to back in *frames; (*frame_sizes)[i] is the
 * size of frame i, and *frame_count their number. */
bool corvex_cmdu_from_json(const char *json, size_t json_size, size_t max_frame_size,
                           uint8_t **frames, size_t **frame_sizes, size_t *frame_count,
                           char **error);

/* Names of TLV and message types, both ways: the constant names that the JSON carries as
 * "tlv_name" and "message_name" ("TLV_TYPE_AL_MAC_ADDRESS_TYPE", "CMDU_TYPE_TOPOLOGY_QUERY").
 * A name is returned as the library's own constant, never freed, or null for a type that
 * has none. A name is looked up as `size` bytes, matched exactly as written: every name is
 * upper case, and "cmdu_type_topology_query" names nothing (a caller that takes names from
 * people may upper-case them first). On a match *type is set and true returned; otherwise
 * *type is left alone. None of them prints anything. */
const char *corvex_tlv_type_name(uint8_t type);
bool corvex_tlv_type_from_name(const char *name, size_t size, uint8_t *type);
const char *corvex_cmdu_type_name(uint16_t type);
bool corvex_cmdu_type_from_name(const char *name, size_t size, uint16_t *type);

#ifdef __cplusplus
}
#endif

#endif /* CORVEX_JSON_H */
