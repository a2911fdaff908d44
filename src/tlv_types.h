// Every supported TLV type, listed once: each family header lists its own types, and this
// list joins the families. An entry is X(family, code, description); the format object of
// a description D is family::kD.
#pragma once

#include "tlvs/autoconfig.h"
#include "tlvs/backhaul.h"
#include "tlvs/beacon.h"
#include "tlvs/cac.h"
#include "tlvs/capabilities.h"
#include "tlvs/channel_scan.h"
#include "tlvs/channels.h"
#include "tlvs/clients.h"
#include "tlvs/higher_layer.h"
#include "tlvs/inventory.h"
#include "tlvs/link_metrics.h"
#include "tlvs/metrics.h"
#include "tlvs/policies.h"
#include "tlvs/profile2.h"
#include "tlvs/profile2_metrics.h"
#include "tlvs/profile2_steering.h"
#include "tlvs/steering.h"
#include "tlvs/topology.h"
#include "tlvs/tunneling.h"

// clang-format off
#define CORVEX_TLV_TYPES(X) \
    CORVEX_TOPOLOGY_TYPES(X) \
    CORVEX_LINK_METRICS_TYPES(X) \
    CORVEX_AUTOCONFIG_TYPES(X) \
    CORVEX_INVENTORY_TYPES(X) \
    CORVEX_CAPABILITIES_TYPES(X) \
    CORVEX_POLICIES_TYPES(X) \
    CORVEX_CHANNELS_TYPES(X) \
    CORVEX_CLIENTS_TYPES(X) \
    CORVEX_METRICS_TYPES(X) \
    CORVEX_BEACON_TYPES(X) \
    CORVEX_STEERING_TYPES(X) \
    CORVEX_HIGHER_LAYER_TYPES(X) \
    CORVEX_CHANNEL_SCAN_TYPES(X) \
    CORVEX_CAC_TYPES(X) \
    CORVEX_PROFILE2_TYPES(X) \
    CORVEX_TUNNELING_TYPES(X) \
    CORVEX_PROFILE2_STEERING_TYPES(X) \
    CORVEX_PROFILE2_METRICS_TYPES(X) \
    CORVEX_BACKHAUL_TYPES(X)
// clang-format on
