#pragma once

#include "features/credit/domain/loan_simulation.h"
#include "features/credit/domain/simulation_product.h"

#include <QDateTime>
#include <optional>

// The inputs of one simulation. Pure and synchronous: the simulator panel
// builds one from the form at every redraw and shows `simulate()`.
struct LoanSimulator
{
    std::optional<SimulationProduct> product;
    double amount = 0; // meticais
    double term = 0;   // as typed: months, or the tiered product's own unit
    QDateTime start;

    // A tiered product is priced by its tier's one-off rate; any other by its
    // period rate, flat or on the declining balance. A tierless term is read
    // as months whatever the product's unit, held within its month bounds.
    LoanSimulation simulate() const;
};
