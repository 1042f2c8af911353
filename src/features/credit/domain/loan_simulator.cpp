#include "features/credit/domain/loan_simulator.h"

#include "features/credit/domain/credit_arithmetic.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// The typed term as a whole number, halves away from zero, kept well inside
// the range the arithmetic below can take.
qint64 wholeTerm(double term)
{
    return boundedTo(roundHalfAway(term), -1000000000, 1000000000);
}

double oneOffFees(const SimulationProduct &product, double principal)
{
    return product.openingFeePercent * principal / 100.0 + product.insurancePercent * principal / 100.0;
}

// Equal payments: each row pays the interest on the balance before it and the
// rest of the payment as principal; the last row clears the balance.
QList<SimulationInstallment> decliningBalance(const SimulationProduct &product, const QDateTime &start,
                                              double principal, int count, double rate)
{
    const double payment = rate != 0 ? principal * rate / (1.0 - std::pow(1.0 + rate, -count)) : principal / count;
    QList<SimulationInstallment> rows;
    rows.reserve(count);
    double balance = principal;
    for (int number = 1; number <= count; ++number) {
        const double interest = rate * balance;
        const double paid = number == count ? balance : std::clamp(payment - interest, 0.0, balance);
        balance = std::max(balance - paid, 0.0);
        rows.append({number, product.dueDate(start, number), paid + interest, paid, interest, balance});
    }
    return rows;
}

// The same interest on the whole capital every row, equal principal parts.
QList<SimulationInstallment> flat(const SimulationProduct &product, const QDateTime &start, double principal,
                                  int count, double rate)
{
    const double interest = rate * principal;
    const double regular = principal / count;
    QList<SimulationInstallment> rows;
    rows.reserve(count);
    double balance = principal;
    for (int number = 1; number <= count; ++number) {
        const double paid = number == count ? balance : regular;
        balance = std::max(balance - paid, 0.0);
        rows.append({number, product.dueDate(start, number), paid + interest, paid, interest, balance});
    }
    return rows;
}

// The tier's rate once for the whole term, spread evenly over the rows; a term
// in days or weeks is paid at once at its end.
LoanSimulation tiered(const SimulationProduct &product, const QDateTime &start, double principal, double term)
{
    const qint64 units = wholeTerm(term);
    const std::optional<RateTier> tier = units > 0 ? rateTierFor(product.rateTiers, units) : std::nullopt;
    if (!tier)
        return LoanSimulation::empty(principal);

    const bool inDays = product.termUnit == QLatin1String("days");
    const bool atTheEnd = inDays || product.termUnit == QLatin1String("weeks");
    const double totalInterest = double(tier->rateBps) * principal / 10000.0;
    const int count = atTheEnd ? 1 : product.periodsForMonths(units);
    const double regular = principal / count;
    const double interest = totalInterest / count;

    LoanSimulation simulation;
    simulation.schedule.reserve(count);
    double balance = principal;
    for (int number = 1; number <= count; ++number) {
        const double paid = number == count ? balance : regular;
        balance = std::max(balance - paid, 0.0);
        const QDateTime due = atTheEnd ? start.addSecs(units * (inDays ? 1 : 7) * kSecondsPerDay)
                                       : product.dueDate(start, number);
        simulation.schedule.append({number, due, paid + interest, paid, interest, balance});
    }
    simulation.principal = principal;
    simulation.installmentCount = count;
    simulation.installment = simulation.schedule.first().payment;
    simulation.totalInterest = totalInterest;
    simulation.fees = oneOffFees(product, principal);
    simulation.totalCost = principal + totalInterest + simulation.fees;
    return simulation;
}

} // namespace

LoanSimulation LoanSimulator::simulate() const
{
    const double principal = amount > 0 ? amount : 0.0; // NaN too
    if (!product || principal == 0)
        return LoanSimulation::empty(principal);
    if (!product->rateTiers.empty())
        return tiered(*product, start, principal, term);

    // Upper bound last: a product whose bounds cross keeps to its maximum.
    const qint64 months = std::min(std::max(wholeTerm(term), product->minMonths), product->maxMonths);
    const int count = product->periodsForMonths(months);
    const double rate = product->periodRate();

    LoanSimulation simulation;
    simulation.schedule = product->interestMethod == QLatin1String("flat")
                              ? flat(*product, start, principal, count, rate)
                              : decliningBalance(*product, start, principal, count, rate);
    double paid = 0;
    for (const SimulationInstallment &row : simulation.schedule)
        paid += row.payment;
    simulation.principal = principal;
    simulation.installmentCount = count;
    simulation.installment = simulation.schedule.first().payment;
    simulation.totalInterest = std::max(paid - principal, 0.0);
    simulation.fees = oneOffFees(*product, principal);
    simulation.totalCost = paid + simulation.fees;
    return simulation;
}
