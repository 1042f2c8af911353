#pragma once

#include <QDateTime>
#include <QList>

// One row of a simulated schedule, in meticais, unrounded; `balance` is what
// remains after the row.
struct SimulationInstallment
{
    int number = 0; // from 1
    QDateTime dueDate;
    double payment = 0;
    double principal = 0;
    double interest = 0;
    double balance = 0;
};

// What a credit would cost, in meticais, unrounded: rounding is the panel's
// when it shows the figures.
struct LoanSimulation
{
    double principal = 0;
    double installment = 0; // the first row's payment
    double totalInterest = 0;
    double fees = 0;
    double totalCost = 0;
    int installmentCount = 0;
    QList<SimulationInstallment> schedule;

    // Nothing to simulate: the amount is the whole cost, no rows.
    static LoanSimulation empty(double amount)
    {
        LoanSimulation simulation;
        simulation.principal = amount;
        simulation.totalCost = amount;
        return simulation;
    }
};
