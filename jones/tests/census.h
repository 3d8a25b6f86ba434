// The census table of prime knots up to 11 crossings (data/knots-upto-11.tsv), made
// with an independent program: every test of the library checks itself against it.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct CensusRow {
    std::string name;
    int crossings = 0;
    std::string dt, pd, gauss;
    std::string jones;  // jones_a: the Jones polynomial in A, plain form
    std::string cable2; // cable2_jones_a: the same for the zero-framed 2-cable
};

// The rows with at most maxcrossings crossings, in census order.
inline std::vector<CensusRow> readcensus(int maxcrossings = 1000)
{
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.tsv");
    if (!in)
        throw std::runtime_error("cannot open the census table");
    std::vector<CensusRow> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');)
            f.push_back(cell);
        const int n = std::stoi(f.at(1));
        if (n <= maxcrossings)
            rows.push_back({f.at(0), n, f.at(2), f.at(3), f.at(4), f.at(5), f.at(6)});
    }
    return rows;
}
