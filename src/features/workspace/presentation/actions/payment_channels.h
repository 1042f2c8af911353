#pragma once

#include "core/widgets/form_field_spec.h"

// The channels a payment is received through, as (value, label) in the
// order the payment form offers them; the lists show the same labels.
FieldOptions paymentChannels();
