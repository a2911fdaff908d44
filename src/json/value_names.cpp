/*
 * Turns the numbers found in wire fields into words, from tables that are built and checked while
 * compiling. Each table is an array of entries with a low end, a high end and a name, which
 * values() or bit_set() wraps as a ValueNames. table_of() picks the table for a mark of type
 * Names, kAll holds its answer for each of the 256 possible marks, and a static_assert refuses the
 * build if a table breaks the rules that the lookup and the output rely on. kValueNames publishes
 * the result, found() searches one table by halving, and media_band() cuts its answer out of the
 * text of a media type's name.
 */
#include "json/value_names.h"

#include <array>

namespace corvex::json {
namespace {

using V = NamedValues;

// The answer for a number that no entry covers, unless table_of() gives the table another one: an
// empty text for the status codes, "Unknown" for a few others.
constexpr std::string_view kReserved = "Reserved";

// Wraps an enumeration, where the whole number is looked up among ranges. Taking the array by
// reference lets the compiler count the entries, so a row can be added without changing a size
// anywhere.
template <size_t N>
constexpr ValueNames values(const V (&entries)[N], std::string_view otherwise = kReserved) {
    // The result refers to the array and does not copy it, so the array has to outlive it. The
    // constexpr tables at namespace scope do, as they last as long as the program.
    return {ValueNames::Kind::values, entries, N, otherwise};
}
// Wraps a set of flags, where an entry's low end is the number of a bit and not a value or a mask:
// 7 stands for the mask 0x80.
template <size_t N>
constexpr ValueNames bit_set(const V (&entries)[N]) {
    // The fallback is empty here, so a bit without an entry has no name and is not called
    // reserved.
    return {ValueNames::Kind::bits, entries, N, {}};
}

// The high byte is the family, the low byte the variant. 0x0107 is IEEE 802.11af as the
// one owner of the 802.11 media (the interfaces that carry 802.11 information) has it, not
// the "802.11ax (2.4 GHz)" that one dissector shows; 802.11ax (0x0108) works in several
// bands, so its name gives none.
constexpr V kMediaType[] = {
    {0x0000, 0x0000, "IEEE 802.3u fast Ethernet"},
    {0x0001, 0x0001, "IEEE 802.3ab gigabit Ethernet"},
    {0x0100, 0x0100, "IEEE 802.11b (2.4 GHz)"},
    {0x0101, 0x0101, "IEEE 802.11g (2.4 GHz)"},
    {0x0102, 0x0102, "IEEE 802.11a (5 GHz)"},
    {0x0103, 0x0103, "IEEE 802.11n (2.4 GHz)"},
    {0x0104, 0x0104, "IEEE 802.11n (5 GHz)"},
    {0x0105, 0x0105, "IEEE 802.11ac (5 GHz)"},
    {0x0106, 0x0106, "IEEE 802.11ad (60 GHz)"},
    {0x0107, 0x0107, "IEEE 802.11af"},
    {0x0108, 0x0108, "IEEE 802.11ax"},
    {0x0200, 0x0200, "IEEE 1901 wavelet"},
    {0x0201, 0x0201, "IEEE 1901 FFT"},
    {0x0300, 0x0300, "MoCA v1.1"},
    {0xFF00, 0xFFFF, "Unknown media"},
};

// This table and the next two give the same 0 and 1 in different words, so the mark chosen for a
// field decides how it reads. A number above 1 would read "Reserved".
constexpr V kSupported[] = {{0, 0, "Not supported"}, {1, 1, "Supported"}};
constexpr V kIncluded[] = {{0, 0, "Not included"}, {1, 1, "Included"}};
constexpr V kPresent[] = {{0, 0, "Not present"}, {1, 1, "Present"}};

// The number is one less than the count of streams: 0 is one stream and 7 is eight. The eight
// entries use up a three-bit field, so the fallback can only show for a wider number.
constexpr V kTxStreams[] = {
    {0, 0, "1 Tx spatial stream"},  {1, 1, "2 Tx spatial streams"}, {2, 2, "3 Tx spatial streams"},
    {3, 3, "4 Tx spatial streams"}, {4, 4, "5 Tx spatial streams"}, {5, 5, "6 Tx spatial streams"},
    {6, 6, "7 Tx spatial streams"}, {7, 7, "8 Tx spatial streams"},
};
// Counts as the transmit table does, one less than the number of streams. It is a table of its own
// because each name carries the direction.
constexpr V kRxStreams[] = {
    {0, 0, "1 Rx spatial stream"},  {1, 1, "2 Rx spatial streams"}, {2, 2, "3 Rx spatial streams"},
    {3, 3, "4 Rx spatial streams"}, {4, 4, "5 Rx spatial streams"}, {5, 5, "6 Rx spatial streams"},
    {6, 6, "7 Rx spatial streams"}, {7, 7, "8 Rx spatial streams"},
};

// Both values of the flag are named, so neither is shown as the mere absence of the other: 0 is an
// opportunity and 1 a mandate.
constexpr V kRequestMode[] = {{0, 0, "Steering opportunity"}, {1, 1, "Steering mandate"}};
constexpr V kDisassociationImminent[] = {{0, 0, "BTM disassociation not imminent"},
                                         {1, 1, "BTM disassociation imminent"}};
// As with the disassociation flag above, each name repeats what it is about, so that it can be
// understood without the field's own name beside it.
constexpr V kAbridged[] = {{0, 0, "BTM not abridged"}, {1, 1, "BTM abridged"}};
constexpr V kCacMethod[] = {
    {0, 0, "Continuous CAC"},
    {1, 1, "Continuous with dedicated radio"},
    {2, 2, "MIMO dimension reduced"},
    {3, 3, "Time sliced CAC"},
};

// The codes that matter for steering, and every one up to 69; a code beyond that which is
// not listed has a meaning this table does not know, so it is left without a name rather
// than called reserved.
constexpr V kStatus[] = {
    {0, 0, "Successful"},
    {1, 1, "Unspecified failure"},
    {2, 2, "TDLS wakeup schedule rejected, alternative provided"},
    {3, 3, "TDLS wakeup schedule rejected"},
    {4, 4, "Reserved"},
    {5, 5, "Security disabled"},
    {6, 6, "Unacceptable lifetime"},
    {7, 7, "Not in same BSS"},
    {8, 9, "Reserved"},
    {10, 10, "Cannot support all requested capabilities"},
    {11, 11, "Reassociation denied: association cannot be confirmed"},
    {12, 12, "Association denied: reason outside the standard"},
    {13, 13, "Authentication algorithm not supported"},
    {14, 14, "Authentication transaction sequence number out of sequence"},
    {15, 15, "Authentication rejected: challenge failure"},
    {16, 16, "Authentication rejected: timeout waiting for next frame"},
    {17, 17, "Association denied: AP cannot handle more STAs"},
    {18, 18, "Association denied: basic rates / HT-MCS / VHT-MCS set not supported"},
    {19, 19, "Association denied: short preamble not supported"},
    {20, 21, "Reserved"},
    {22, 22, "Spectrum management capability required"},
    {23, 23, "Power Capability element unacceptable"},
    {24, 24, "Supported Channels element unacceptable"},
    {25, 25, "Short slot time not supported"},
    {26, 26, "Reserved"},
    {27, 27, "HT features not supported"},
    {28, 28, "R0KH unreachable"},
    {29, 29, "Reserved"},
    {30, 30, "Association rejected temporarily, try again later"},
    {31, 31, "Robust management frame policy violation"},
    {32, 32, "Unspecified QoS-related failure"},
    {33, 33, "QoS AP/PCP has insufficient bandwidth"},
    {34, 34, "Excessive frame loss / poor channel conditions"},
    {35, 35, "QoS facility not supported by STA"},
    {36, 36, "Reserved"},
    {37, 37, "Request declined"},
    {38, 38, "Request has invalid parameter values"},
    {39, 39, "Allocation/TS not created, suggested TSPEC provided"},
    {40, 40, "Invalid element"},
    {41, 41, "Invalid group cipher"},
    {42, 42, "Invalid pairwise cipher"},
    {43, 43, "Invalid AKMP"},
    {44, 44, "Unsupported RSNE version"},
    {45, 45, "Invalid RSNE capabilities"},
    {46, 46, "Cipher suite rejected by security policy"},
    {47, 47, "TS/allocation not created, retry after TS Delay"},
    {48, 48, "Reserved"},
    {49, 49, "Destination STA not in this BSS"},
    {50, 50, "Destination STA is not a QoS STA"},
    {51, 51, "Listen interval too large"},
    {52, 52, "Invalid FT Action frame count"},
    {53, 53, "Invalid PMKID"},
    {54, 54, "Invalid MDE"},
    {55, 55, "Invalid FTE"},
    {56, 56, "Requested TCLAS processing not supported"},
    {57, 57, "Insufficient TCLAS processing resources"},
    {58, 58, "TS not created, transition to another BSS suggested"},
    {59, 59, "GAS advertisement protocol not supported"},
    {60, 60, "No outstanding GAS request"},
    {61, 61, "GAS response not received from advertisement server"},
    {62, 62, "Timed out waiting for GAS query response"},
    {63, 63, "GAS response larger than query response length limit"},
    {64, 64, "Home network does not support request"},
    {65, 65, "Advertisement server unreachable"},
    {66, 66, "Reserved"},
    {67, 67, "Refused due to SSPN interface permissions"},
    {68, 68, "AP/PCP does not support unauthenticated access"},
    {69, 69, "Reserved"},
    {82, 82, "Rejected with suggested BSS transition"},
    {92, 92, "(Re)Association refused for an external reason"},
    {93, 93, "(Re)Association refused because of memory limits at the AP"},
};

// Reason codes are numbered apart from the status codes above, even where the words agree: 17 here
// is a handshake element that differs, while status 17 is an AP that cannot handle more STAs. The
// two tables must not be swapped or merged. This one keeps the default fallback, so code 0, which
// has no entry, reads "Reserved".
constexpr V kReason[] = {
    {1, 1, "Unspecified reason"},
    {2, 2, "Previous authentication no longer valid"},
    {3, 3, "Deauthenticated: sending STA is leaving the BSS"},
    {4, 4, "Disassociated due to inactivity"},
    {5, 5, "Disassociated: AP cannot handle all associated STAs"},
    {6, 6, "Class 2 frame from non-authenticated STA"},
    {7, 7, "Class 3 frame from non-associated STA"},
    {8, 8, "Disassociated: sending STA is leaving the BSS"},
    {9, 9, "STA requesting (re)association is not authenticated"},
    {10, 10, "Power Capability element unacceptable"},
    {11, 11, "Supported Channels element unacceptable"},
    {12, 12, "Disassociated due to BSS transition management"},
    {13, 13, "Invalid element"},
    {14, 14, "MIC failure"},
    {15, 15, "4-way handshake timeout"},
    {16, 16, "Group key handshake timeout"},
    {17, 17, "4-way handshake element differs from (Re)Assoc Request/Probe Response/Beacon"},
    {18, 18, "Invalid group cipher"},
    {19, 19, "Invalid pairwise cipher"},
    {20, 20, "Invalid AKMP"},
    {21, 21, "Unsupported RSNE version"},
    {22, 22, "Invalid RSNE capabilities"},
    {23, 23, "IEEE 802.1X authentication failed"},
    {24, 24, "Cipher suite rejected by security policy"},
    {25, 25, "TDLS teardown: peer unreachable"},
    {26, 26, "TDLS teardown: unspecified"},
    {27, 27, "Session terminated by SSP request"},
    {28, 28, "No SSP roaming agreement"},
    {29, 29, "Rejected: SSP cipher suite or AKM requirement"},
    {30, 30, "Service not authorized in this location"},
    {31, 31, "TS deleted: QoS AP lacks bandwidth after a BSS change"},
    {32, 32, "Unspecified QoS-related reason"},
    {33, 33, "QoS AP lacks sufficient bandwidth for this STA"},
    {34, 34, "Excessive unacknowledged frames (AP transmissions / poor channel)"},
    {35, 35, "STA transmitting outside its TXOP limits"},
    {36, 36, "Peer STA leaving the BSS or resetting"},
    {37, 37, "STA no longer using the stream/session"},
    {38, 38, "Frames received for a mechanism not set up"},
    {39, 39, "Requested from peer STA due to timeout"},
    {46, 46, "Authorized access limit reached"},
    {47, 47, "External service requirements"},
    {48, 48, "Invalid FT Action frame count"},
    {49, 49, "Invalid PMKID"},
    {50, 50, "Invalid MDE"},
    {51, 51, "Invalid FTE"},
    {52, 52, "Mesh peering canceled for unknown reasons"},
    {53, 53, "Maximum number of peer mesh STAs reached"},
    {54, 54, "Mesh Configuration policy violated"},
    {55, 55, "Mesh Peering Close received"},
    {56, 56, "Mesh Peering Open resent dot11MeshMaxRetries times without a Confirm"},
    {57, 57, "Mesh confirmTimer timed out"},
    {58, 58, "GTK unwrap failed or its contents do not match"},
    {59, 59, "Inconsistent mesh parameters"},
    {60, 60, "Authenticated mesh peering failed: cipher suite selection"},
    {61, 61, "No proxy information for external destination"},
    {62, 62, "No forwarding information for destination"},
    {63, 63, "Link to next hop no longer usable"},
    {64, 64, "STA MAC address already exists in the mesh BSS"},
    {65, 65, "Mesh channel switch: regulatory requirements"},
    {66, 66, "Mesh channel switch: unspecified"},
    {67, 67, "Link establishment in alternative channel failed"},
    {68, 68, "Alternative channel occupied"},
    {71, 71, "Disassociated due to poor RSSI"},
};

// The role in the bits 7..4 of an 802.11 interface's information. No dissector names these,
// so they are the roles the interface information defines; the number is shown beside the
// name, so a name that were wrong would hide nothing.
constexpr V kWifiRole[] = {
    {0, 0, "AP"},
    {4, 4, "Non-AP STA"},
    {8, 8, "P2P client"},
    {9, 9, "P2P group owner"},
    {10, 10, "IEEE 802.11ad PCP"},
};
// The names are for a flag already taken out of its byte: the number looked up has to be 0 or 1,
// not the masked bit. A masked 0x80 would find no entry and read "Reserved".
constexpr V kNeighborBridge[] = {
    {0, 0, "No IEEE 802.1 bridges"},
    {1, 1, "At least one IEEE 802.1 bridge between this device and the neighbor"},
};
// The whole byte, of which only 0 and 1 have a meaning.
constexpr V kLinkBridge[] = {
    {0, 0, "Link does not include an IEEE 802.1 bridge"},
    {1, 1, "Link includes one or more IEEE 802.1 bridges"},
};
// A single entry is a complete table: 0 is the registrar and any other number falls through to
// "Reserved".
constexpr V kRegistrarRole[] = {{0, 0, "Registrar"}};
constexpr V kFreqBand[] = {
    {0, 0, "802.11 2.4 GHz"},
    {1, 1, "802.11 5 GHz"},
    {2, 2, "802.11 60 GHz"},
};
// A service is a number in this table and not a bit, so a device that offers both services needs
// two numbers, 0 and 1, each looked up by itself.
constexpr V kService[] = {{0, 0, "Multi-AP Controller"}, {1, 1, "Multi-AP Agent"}};
constexpr V kSteeringPolicy[] = {
    {0, 0, "Agent-initiated steering disallowed"},
    {1, 1, "Agent-initiated RCPI-based steering mandated"},
    {2, 2, "Agent-initiated RCPI-based steering allowed"},
};
// 1..219 stand for (value / 2 - 110) dBm; the number says which.
constexpr V kRcpiThreshold[] = {
    {0, 0, "Do not report STA metrics based on an RCPI threshold"},
    {1, 219, "RCPI threshold"},
    {220, 220, "RCPI threshold of 0 dBm or more"},
};
// The two ranges cover a whole byte, so the fallback cannot show for one. All of 1 to 255 share a
// name, and only the number beside it tells a margin of 2 dB from one of 8 dB.
constexpr V kHysteresisMargin[] = {
    {0, 0, "Agent's default hysteresis margin"},
    {1, 255, "Hysteresis margin in dB"},
};
// The scores 1 to 14 share one entry. In a four-bit field that leaves 15, which table_of() has
// read as "Unknown" and not as "Reserved".
constexpr V kPreference[] = {
    {0, 0, "Non-operable"},
    {1, 14, "Operable, preference score"},
};
// Codes from 13 up have no entry and read "Unknown", by the fallback that table_of() passes for
// this table.
constexpr V kPreferenceReason[] = {
    {0, 0, "Unspecified"},
    {1, 1, "Proximate non-802.11 interference in local environment"},
    {2, 2, "Intra-network 802.11 OBSS interference management"},
    {3, 3, "External network 802.11 OBSS interference management"},
    {4, 4, "Reduced coverage (e.g. limited transmit power)"},
    {5, 5, "Reduced throughput (e.g. limited channel bandwidth)"},
    {6, 6, "In-device interference within AP"},
    {7, 7, "Operation disallowed: radar detected on a DFS channel"},
    {8, 8, "Operation would prevent backhaul operation using shared radio"},
    {9, 9, "Immediate operation possible on a DFS channel"},
    {10, 10, "DFS channel state unknown"},
    {11, 11, "Controller DFS channel clear indication"},
    {12, 12, "Operation disallowed by AFC restriction"},
};
// 3 is named as the response that the list of reasons defines for it; one dissector shows it
// as reserved because its own table lists the name under 2 twice.
constexpr V kChannelSelectionResponse[] = {
    {0, 0, "Accept"},
    {1, 1, "Declined: request violates current preferences"},
    {2, 2, "Declined: request violates most recently reported preferences"},
    {3, 3, "Declined: request would prevent operation of a current backhaul link"},
};
constexpr V kClientCapabilityResult[] = {
    {0, 0, "Success"},
    {1, 1, "Unspecified failure"},
    {2, 2, "Client not associated with specified BSSID"},
};
// 0 is leaving and 1 is joining, so a zeroed field reads as a departure and not as an event left
// unset.
constexpr V kAssociationEvent[] = {
    {0, 0, "Client has left the BSS"},
    {1, 1, "Client has joined the BSS"},
};
// These are three levels to choose from, not flags: 1 gives the elements that were asked for and 2
// gives all of them, so 3 is not a combination and reads "Reserved".
constexpr V kReportingDetail[] = {
    {0, 0, "No fixed-length fields or elements"},
    {1, 1, "All fixed-length fields and any requested elements"},
    {2, 2, "All fixed-length fields and elements"},
};
constexpr V kBtmStatus[] = {
    {0, 0, "Accept"},
    {1, 1, "Reject: unspecified"},
    {2, 2, "Reject: insufficient beacon"},
    {3, 3, "Reject: insufficient capacity"},
    {4, 4, "Reject: BSS termination undesired"},
    {5, 5, "Reject: BSS termination delay requested"},
    {6, 6, "Reject: STA BSS transition candidate list provided"},
    {7, 7, "Reject: no suitable BSS transition candidates"},
    {8, 8, "Reject: leaving ESS"},
};
// 0 blocks and 1 unblocks, the reverse of what a flag named for blocking would suggest.
constexpr V kAssociationControl[] = {{0, 0, "Block"}, {1, 1, "Unblock"}};
// The failures 1 to 3 appear again in kErrorReason as 4 to 6, with their own wording. A change of
// meaning here probably concerns both tables, but the numbers cannot be shared.
constexpr V kBackhaulSteeringResult[] = {
    {0, 0, "Success"},
    {1, 1, "Rejected: backhaul STA cannot operate on the specified channel"},
    {2, 2, "Rejected: target BSS signal too weak or not found"},
    {3, 3, "Authentication or association rejected by the target BSS"},
};
// The numbering starts at 1, so 0 is not a protocol and reads "Reserved". A table need not begin
// at 0, as the search compares ranges and does not index by value.
constexpr V kHigherLayerProtocol[] = {{1, 1, "TR-181 transport protocol"}};
// One list for several kinds of failure: 1 and 2 concern a STA's association, 3 a capability
// report, and 4 to 6 backhaul steering. There is no success among them, so 0 reads "Reserved".
constexpr V kErrorReason[] = {
    {1, 1, "STA associated with a BSS operated by the agent"},
    {2, 2, "STA not associated with any BSS operated by the agent"},
    {3, 3, "Client capability report: unspecified failure"},
    {4, 4, "Backhaul steering rejected: STA cannot operate on specified channel"},
    {5, 5, "Backhaul steering rejected: target BSS signal too weak or not found"},
    {6, 6, "Backhaul steering: authentication or association rejected by target BSS"},
};
// The flag this record keeps in bit 7; one dissector reads bit 0 instead.
constexpr V kIndependentScans[] = {
    {0, 0, "Do not report independent scans unless requested"},
    {1, 1, "Report independent channel scans"},
};
constexpr V kScanOnBoot[] = {
    {0, 0, "Agent can perform requested scans"},
    {1, 1, "Agent can only scan on boot"},
};
// The four entries use up a two-bit field. They are alternatives, so 3 means that the radio is
// unavailable and not that impacts 1 and 2 occur together.
constexpr V kScanImpact[] = {
    {0, 0, "No impact"},
    {1, 1, "Reduced number of spatial streams"},
    {2, 2, "Time slicing impairment"},
    {3, 3, "Radio unavailable for 2 s or more"},
};
// Each code except 0 tells why there is no fresh scan result, and 6 is the one that goes with a
// radio limited to scans on boot.
constexpr V kScanStatus[] = {
    {0, 0, "Success"},
    {1, 1, "Scan not supported on this op class/channel on this radio"},
    {2, 2, "Request too soon after last scan"},
    {3, 3, "Radio too busy to perform scan"},
    {4, 4, "Scan not completed"},
    {5, 5, "Scan aborted"},
    {6, 6, "Fresh scan not supported; radio only supports on-boot scans"},
};
constexpr V kScanType[] = {{0, 0, "Passive scan"}, {1, 1, "Active scan"}};
constexpr V kCacCompletionAction[] = {
    {0, 0, "Remain on channel and continue to monitor for radar"},
    {1, 1, "Return to previous state"},
};
constexpr V kCacCompletionStatus[] = {
    {0, 0, "Successful"},
    {1, 1, "Radar detected"},
    {2, 2, "CAC not supported as requested"},
    {3, 3, "Radio too busy to perform CAC"},
    {4, 4, "Request non-conformant to regulations in country of operation"},
    {5, 5, "Other error"},
};
// Profiles are numbered from 1, so the name's number equals the code, and 0 reads "Reserved".
constexpr V kMultiapProfile[] = {
    {1, 1, "Multi-AP Profile 1"},
    {2, 2, "Multi-AP Profile 2"},
    {3, 3, "Multi-AP Profile 3"},
};
// The names are units to read beside a count, so mixing up two codes changes the size by a factor
// of 1024 for each step. Code 3 has no unit and reads "Reserved".
constexpr V kByteCounter[] = {
    {0, 0, "bytes"}, {1, 1, "kibibytes (KiB)"}, {2, 2, "mebibytes (MiB)"}};
// The codes have gaps at 4 and 6, which read "Reserved". An entry's place is therefore not its
// code: 5 is the fourth entry. The gaps do not disturb the search, which needs only ascending
// ranges.
constexpr V kProfile2Error[] = {
    {1, 1, "Service prioritization rule not found"},
    {2, 2, "Number of service prioritization rules reached the max supported"},
    {3, 3, "Default PCP or VLAN ID not provided"},
    {5, 5, "Number of unique VIDs exceeds the max supported"},
    {7, 7, "Traffic separation on combined fronthaul and profile-1 backhaul unsupported"},
    {8, 8, "Traffic separation on combined profile-1 and profile-2 backhaul unsupported"},
    {9, 9, "Service prioritization rule not supported"},
};
// Here 1 means that associations are allowed. kAssociationDisallowed below has the opposite sense,
// with 0 for allowed, so using one mark for the other would turn the meaning round without any
// error.
constexpr V kAssociationAllowance[] = {
    {0, 0, "No more associations allowed"},
    {1, 1, "Associations allowed"},
};
// The number tells which kind of frame is carried, and the frame's own type is not consulted here.
// Codes from 6 up read "Reserved".
constexpr V kTunneledProtocol[] = {
    {0, 0, "Association Request"},
    {1, 1, "Re-Association Request"},
    {2, 2, "BTM Query"},
    {3, 3, "WNM Request"},
    {4, 4, "ANQP Request for Neighbor Report"},
    {5, 5, "DPP Message"},
};
constexpr V kUnsuccessfulAssociationReport[] = {
    {0, 0, "Do not report"},
    {1, 1, "Report unsuccessful association attempts"},
};
constexpr V kAssociationDisallowed[] = {{0, 0, "Allowed"}, {1, 1, "Disallowed"}};

// The types beyond the core.
constexpr V kLinkMetricNeighbors[] = {{0, 0, "All neighbors"}, {1, 1, "Specific neighbor"}};
// These are codes and not bits: both directions is 2, not 1 and 2 combined, so 3 has no entry and
// reads "Reserved".
constexpr V kLinkMetricsRequested[] = {
    {0, 0, "Tx link metrics only"},
    {1, 1, "Rx link metrics only"},
    {2, 2, "Both Tx and Rx link metrics"},
};
// Only the failure has a name. Any number but 0 reads "Reserved".
constexpr V kLinkMetricResult[] = {{0, 0, "Invalid neighbor"}};
// This table and the IPv6 one agree on 0 to 2 and part at 3, which is Auto-IP for IPv4 and SLAAC
// for IPv6. That one entry is why they cannot be a single table.
constexpr V kIpv4Origin[] = {
    {0, 0, "Unknown"}, {1, 1, "DHCP"}, {2, 2, "Static"}, {3, 3, "Auto-IP"}};
constexpr V kIpv6Origin[] = {{0, 0, "Unknown"}, {1, 1, "DHCP"}, {2, 2, "Static"}, {3, 3, "SLAAC"}};
constexpr V kIeee1905Profile[] = {{0, 0, "1905.1"}, {1, 1, "1905.1a"}};
// Power save is a third state with a number of its own, so the field cannot be treated as an on or
// off flag.
constexpr V kPowerState[] = {{0, 0, "Power off"}, {1, 1, "Power on"}, {2, 2, "Power save"}};
// 2 is not a failure: a change was made, though a different one from that requested. 1 means that
// nothing changed.
constexpr V kPowerChangeResult[] = {
    {0, 0, "Request completed"},
    {1, 1, "No change made"},
    {2, 2, "Alternate change made"},
};
// This table and the two for the algorithms below name just the code 0. A new method gets a row
// here, and until then its number reads "Reserved".
constexpr V kOnboardingProtocol[] = {{0, 0, "1905 Device Provisioning Protocol (DPP)"}};
constexpr V kMicAlgorithm[] = {{0, 0, "HMAC-SHA256"}};
constexpr V kEncryptionAlgorithm[] = {{0, 0, "AES-SIV"}};
// Non-AP STA is 1 here but 4 in kWifiRole, so the two role tables are not interchangeable.
constexpr V kWifi6AgentRole[] = {{0, 0, "AP"}, {1, 1, "Non-AP STA"}};
// A set of flags, listed from the highest bit down. Only enumerations have to ascend, so the order
// is free here. For example, the byte 0xC0 has bits 7 and 6 set: SU beamformer and SU beamformee.
constexpr V kHeFlags[] = {
    {7, 7, "SU beamformer"},
    {6, 6, "SU beamformee"},
    {5, 5, "MU beamformer status"},
    {4, 4, "Beamformee STS <= 80 MHz"},
    {3, 3, "Beamformee STS > 80 MHz"},
    {2, 2, "UL MU-MIMO"},
    {1, 1, "UL OFDMA"},
    {0, 0, "DL OFDMA"},
};
// Bits 1 and 0 have no entry, and so no name, even when they are set.
constexpr V kWifi6GeneralFlags[] = {
    {7, 7, "RTS"},     {6, 6, "MU RTS"},        {5, 5, "Multi-BSSID"},
    {4, 4, "MU EDCA"}, {3, 3, "TWT requester"}, {2, 2, "TWT responder"},
};
constexpr V kMicVersion[] = {{0, 0, "Version 1"}};
constexpr V kBssReportFlags[] = {
    {7, 7, "Backhaul BSS"},
    {6, 6, "Fronthaul BSS"},
    {5, 5, "Profile-1 backhaul STA association disallowed"},
    {4, 4, "Profile-2 backhaul STA association disallowed"},
    {3, 3, "Multiple BSSID set configured"},
    {2, 2, "Transmitted BSSID"},
};
// 1 adds and 0 removes, so a zeroed field asks for a removal.
constexpr V kRuleAction[] = {{0, 0, "Remove the rule"}, {1, 1, "Add the rule"}};
constexpr V kDppFrameKind[] = {{0, 0, "DPP Public Action frame"}, {1, 1, "GAS frame"}};
constexpr V kCceAdvertisement[] = {
    {0, 0, "Stop advertising the Configurator Connectivity element"},
    {1, 1, "Start advertising the Configurator Connectivity element"},
};
// 0 is an instruction too: it purges state and does not merely say that the hash is absent.
constexpr V kHashValidity[] = {
    {0, 0, "Purge the DPP authentication state for this hash"},
    {1, 1, "Establish the DPP authentication state for this hash"},
};
constexpr V kSecurityEnabled[] = {
    {0, 0, "1905 security not enabled"},
    {1, 1, "1905 security enabled"},
};
// The list goes from bit 2 to bit 0, as bit 1 has no name. The byte 0x09 has bits 3 and 0 set,
// which read "SRG information valid" and "PSR disallowed".
constexpr V kSpatialReuseFlags[] = {
    {4, 4, "HESIGA spatial reuse value 15 allowed"},
    {3, 3, "SRG information valid"},
    {2, 2, "Non-SRG offset valid"},
    {0, 0, "PSR disallowed"},
};
constexpr V kSpatialReuseResponse[] = {
    {0, 0, "Accept"},
    {1, 1, "Declined: the radio does not support the requested configuration"},
};
// What bits 7 and 6 stand for is not settled; the names are the likeliest reading, and the
// number shows the bits whatever they mean.
constexpr V kControllerFlags[] = {
    {7, 7, "KiB/MiB byte counter units accepted"},
    {6, 6, "Early AP capability report supported"},
};
// 2 is left out and reads "Reserved", so 3 is the third entry. The number is a choice between
// modes and not a pair of flags, although 3 has both low bits set.
constexpr V kTidToLinkMapping[] = {
    {0, 0, "Not supported"},
    {1, 1, "Each TID to the same or a different link set"},
    {3, 3, "Only all TIDs to the same link set"},
};
// Sixteen bits in two halves: the AP's modes are bits 15 to 12 and the backhaul STA's are bits 7
// to 4, in the same order. 0x8040 has bits 15 and 6 set: AP STR and bSTA NSTR. The field has to be
// read as one 16-bit number for these bit numbers to fit.
constexpr V kMldRadioFlags[] = {
    {15, 15, "AP STR"}, {14, 14, "AP NSTR"}, {13, 13, "AP EMLSR"}, {12, 12, "AP EMLMR"},
    {7, 7, "bSTA STR"}, {6, 6, "bSTA NSTR"}, {5, 5, "bSTA EMLSR"}, {4, 4, "bSTA EMLMR"},
};
constexpr V kApMldFlags[] = {{7, 7, "AP MLD MAC address valid"}};
// The same four modes, in the same order, as each half of kMldRadioFlags, but for one byte and
// without saying whose modes they are.
constexpr V kMldModeFlags[] = {{7, 7, "STR"}, {6, 6, "NSTR"}, {5, 5, "EMLSR"}, {4, 4, "EMLMR"}};
// Each flag tells whether another field holds something usable, so a clear bit 6 means that the
// link ID is not to be relied on, whatever number it shows. The backhaul table below works in the
// same way.
constexpr V kAffiliatedApFlags[] = {
    {7, 7, "Affiliated AP MAC address valid"},
    {6, 6, "Link ID valid"},
};
constexpr V kBackhaulMldFlags[] = {
    {7, 7, "Backhaul STA MLD MAC address valid"},
    {6, 6, "AP MLD MAC address valid"},
};
// Bits 7 and 6 tell whether other fields are valid, while bits 5 and 4 are settings in themselves.
// Bits 3 to 0 have no name.
constexpr V kEhtOperationFlags[] = {
    {7, 7, "EHT operation information valid"},
    {6, 6, "Disabled subchannel bitmap valid"},
    {5, 5, "EHT default PE duration"},
    {4, 4, "Group addressed BU indication limit"},
};

// Ties each mark to its table, its kind and its fallback. A new table needs an enumerator in Names
// and a case here. There is no default label, so a compiler that warns of unhandled enumerators
// can point out a forgotten case, which would otherwise yield an empty table without an error.
constexpr ValueNames table_of(Names table) {
    switch (table) {
        case Names::none:
            break;
        case Names::media_type:
            return values(kMediaType);
        case Names::supported:
            return values(kSupported);
        case Names::included:
            return values(kIncluded);
        case Names::present:
            return values(kPresent);
        case Names::tx_streams:
            return values(kTxStreams);
        case Names::rx_streams:
            return values(kRxStreams);
        case Names::request_mode:
            return values(kRequestMode);
        case Names::disassociation_imminent:
            return values(kDisassociationImminent);
        case Names::abridged:
            return values(kAbridged);
        case Names::cac_method:
            return values(kCacMethod);
        case Names::ieee80211_status:
            // The empty braces replace the "Reserved" fallback with an empty text, so status 70,
            // which is not listed, gets no name at all.
            return values(kStatus, {});
        case Names::ieee80211_reason:
            return values(kReason);
        case Names::wifi_role:
            return values(kWifiRole);
        case Names::neighbor_bridge:
            return values(kNeighborBridge);
        case Names::link_bridge:
            return values(kLinkBridge, "Unknown");
        case Names::registrar_role:
            return values(kRegistrarRole);
        case Names::freq_band:
            return values(kFreqBand);
        case Names::service:
            return values(kService);
        case Names::steering_policy:
            return values(kSteeringPolicy);
        case Names::rcpi_threshold:
            return values(kRcpiThreshold);
        case Names::hysteresis_margin:
            return values(kHysteresisMargin);
        case Names::preference:
            return values(kPreference, "Unknown");
        case Names::preference_reason:
            return values(kPreferenceReason, "Unknown");
        case Names::channel_selection_response:
            return values(kChannelSelectionResponse);
        case Names::client_capability_result:
            return values(kClientCapabilityResult);
        case Names::association_event:
            return values(kAssociationEvent);
        case Names::reporting_detail:
            return values(kReportingDetail);
        case Names::btm_status:
            return values(kBtmStatus);
        case Names::association_control:
            return values(kAssociationControl);
        case Names::backhaul_steering_result:
            return values(kBackhaulSteeringResult);
        case Names::higher_layer_protocol:
            return values(kHigherLayerProtocol);
        case Names::error_reason:
            return values(kErrorReason);
        case Names::independent_scans:
            return values(kIndependentScans);
        case Names::scan_on_boot:
            return values(kScanOnBoot);
        case Names::scan_impact:
            return values(kScanImpact);
        case Names::scan_status:
            return values(kScanStatus);
        case Names::scan_type:
            return values(kScanType);
        case Names::cac_completion_action:
            return values(kCacCompletionAction);
        case Names::cac_completion_status:
            return values(kCacCompletionStatus);
        case Names::multiap_profile:
            return values(kMultiapProfile);
        case Names::byte_counter:
            return values(kByteCounter);
        case Names::profile2_error:
            return values(kProfile2Error);
        case Names::association_allowance:
            return values(kAssociationAllowance);
        case Names::tunneled_protocol:
            return values(kTunneledProtocol);
        case Names::unsuccessful_association_report:
            return values(kUnsuccessfulAssociationReport);
        case Names::association_disallowed:
            return values(kAssociationDisallowed);
        case Names::link_metric_neighbors:
            return values(kLinkMetricNeighbors);
        case Names::link_metrics_requested:
            return values(kLinkMetricsRequested);
        case Names::link_metric_result:
            return values(kLinkMetricResult);
        case Names::ipv4_origin:
            return values(kIpv4Origin);
        case Names::ipv6_origin:
            return values(kIpv6Origin);
        case Names::ieee1905_profile:
            return values(kIeee1905Profile);
        case Names::power_state:
            return values(kPowerState);
        case Names::power_change_result:
            return values(kPowerChangeResult);
        case Names::onboarding_protocol:
            return values(kOnboardingProtocol);
        case Names::mic_algorithm:
            return values(kMicAlgorithm);
        case Names::encryption_algorithm:
            return values(kEncryptionAlgorithm);
        case Names::wifi6_agent_role:
            return values(kWifi6AgentRole);
        case Names::he_flags:
            // Flags have to go through bit_set(). With values() this list would fail the check
            // below, since 7 is followed by 6, but a table with a single flag would pass it and be
            // searched as an enumeration.
            return bit_set(kHeFlags);
        case Names::wifi6_general_flags:
            return bit_set(kWifi6GeneralFlags);
        case Names::mic_version:
            return values(kMicVersion);
        case Names::bss_report_flags:
            return bit_set(kBssReportFlags);
        case Names::rule_action:
            return values(kRuleAction);
        case Names::dpp_frame_kind:
            return values(kDppFrameKind);
        case Names::cce_advertisement:
            return values(kCceAdvertisement);
        case Names::hash_validity:
            return values(kHashValidity);
        case Names::security_enabled:
            return values(kSecurityEnabled);
        case Names::spatial_reuse_flags:
            return bit_set(kSpatialReuseFlags);
        case Names::spatial_reuse_response:
            return values(kSpatialReuseResponse);
        case Names::controller_flags:
            return bit_set(kControllerFlags);
        case Names::tid_to_link_mapping:
            return values(kTidToLinkMapping);
        case Names::mld_radio_flags:
            return bit_set(kMldRadioFlags);
        case Names::ap_mld_flags:
            return bit_set(kApMldFlags);
        case Names::mld_mode_flags:
            return bit_set(kMldModeFlags);
        case Names::affiliated_ap_flags:
            return bit_set(kAffiliatedApFlags);
        case Names::backhaul_mld_flags:
            return bit_set(kBackhaulMldFlags);
        case Names::eht_operation_flags:
            return bit_set(kEhtOperationFlags);
    }
    // Reached by the mark none and by numbers that are no enumerator: a table without entries and
    // without a fallback, so it names nothing.
    return {};
}

constexpr size_t kTables = 256;  // every value a mark can hold

// The index is the number of the mark, so a mark of one byte can index the array without a range
// check. Being constexpr, the lambda runs in the compiler, and nothing is built when the program
// starts.
constexpr std::array<ValueNames, kTables> kAll = [] {
    std::array<ValueNames, kTables> all{};
    // The loop also goes through numbers that Names does not define. The cast allows this, and
    // table_of() answers them with the empty table.
    for (size_t i = 0; i < kTables; ++i) all[i] = table_of(static_cast<Names>(i));
    return all;
}();

// A name is written as it stands, into a JSON string as into a text line: printable ASCII
// without quotes or backslashes. An enumeration's ranges ascend without overlapping, so
// that a value is found by halving; the bits of a set fit 32 bits.
constexpr bool plain(std::string_view name) {
    // An empty text means "no name" when it is a fallback, so an entry with an empty name could
    // not be told from a missing one.
    if (name.empty()) return false;
    for (const char c : name) {
        // Where char is signed, a byte from 0x80 up is negative and is caught by the first
        // comparison; where it is unsigned, the second catches it. UTF-8 text, such as a
        // typographic dash, therefore fails on either kind of platform.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}
// Checks one table by the rules above. An empty table passes, which the unused marks in kAll need.
constexpr bool well_formed(const ValueNames &table) {
    for (size_t i = 0; i < table.count; ++i) {
        const V &e = table.entries[i];
        if (!plain(e.name)) return false;
        if (table.kind == ValueNames::Kind::bits) {
            // Only the low end is checked, as it is the bit's number. The order and repeated bits
            // are not checked, so those are left to whoever edits a set of flags.
            if (e.low > 31) return false;
        } else if (e.low > e.high || (i != 0 && table.entries[i - 1].high >= e.low)) {
            // Ranges may touch or leave gaps but not share a number: 8 to 9 followed by 10 passes,
            // while 8 to 9 followed by 9 does not. An overlap would make the name depend on which
            // entry the halving met first.
            return false;
        }
    }
    // The fallback is printed like any other name and so keeps the same rule, but it may be empty.
    return table.otherwise.empty() || plain(table.otherwise);
}
// Runs over all 256 slots while compiling, so a misplaced row or a quote in a name stops the
// build. The message does not say which table is at fault; the table edited last is the first
// place to look.
static_assert([] {
    for (const ValueNames &table : kAll) {
        if (!well_formed(table)) return false;
    }
    return true;
}());

}  // namespace

// The copy takes the array out of the unnamed namespace, while its elements still refer to the
// tables above. constinit guarantees that it is filled before any code runs, so the initialisers
// of other static objects can use it too.
constinit const std::array<ValueNames, 256> kValueNames = kAll;

// Halving over ascending ranges, with the candidates in [low, high). In kPreference, 5 meets the
// second entry, 1 to 14, at once. 15 lies above that entry, so low becomes 2, the loop ends and
// the fallback "Unknown" is returned. It suits enumerations only, as the sets of flags are not in
// ascending order.
std::string_view ValueNames::found(uint64_t value) const {
    size_t low = 0;
    // One past the last candidate. With an empty table it equals low, so the loop is skipped and
    // no entry is read.
    size_t high = count;
    while (low < high) {
        // Stays below high, so the entry read exists, and avoids the sum of low and high.
        const size_t mid = low + (high - low) / 2;
        if (entries[mid].high < value) {
            low = mid + 1;
        } else if (entries[mid].low > value) {
            // high is exclusive, so mid itself is dropped. Subtracting 1 would skip an entry that
            // was not yet examined, and would wrap round when mid is 0.
            high = mid;
        } else {
            return entries[mid].name;
        }
    }
    // The value lies in a gap or beyond either end. The text may be empty, which callers have to
    // expect.
    return otherwise;
}

std::string_view media_name(uint16_t media_type) {
    return value_names(Names::media_type).name_of(media_type);
}

// The band is taken from the name and not from a table of its own, so the wording of kMediaType
// matters: a closing parenthesis at the end of a name makes its contents the band. 0x0103 gives
// "2.4 GHz", while 0x0108 and the Ethernet types give none. The result points into the table's
// text and stays valid for the whole run.
std::string_view media_band(uint16_t media_type) {
    // None is an empty text that still points somewhere, as a caller may copy it whole.
    constexpr std::string_view kNone = "";
    const std::string_view name = media_name(media_type);
    // The test for an empty name has to come first, as back() on an empty view is undefined.
    if (name.empty() || name.back() != ')') return kNone;
    // Relies on the table: each name there that ends in a closing parenthesis also has an opening
    // one.
    const size_t open = name.rfind('(');
    // The 2 stands for the two parentheses. "IEEE 802.11n (2.4 GHz)" has 22 characters with the
    // opening one at 13, so 22 - 13 - 2 = 7 characters are taken from 14 on: "2.4 GHz".
    return name.substr(open + 1, name.size() - open - 2);
}

}  // namespace corvex::json
