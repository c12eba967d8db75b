# A batch input file of n river and estuary samples, one per line after one
# header line, CR LF line ends, deterministic for a given seed: salinity
# 0.05-5, TA 50-500 umol/kg-SW, TSi 0-200 and TP 0-3 umol/kg-SW, 0-30 deg C
# at input and output conditions, 0 dbar. The second given value by the pair:
# pair 1 TC (0.6 to 1.3 times TA), pair 2 pH 7-9 (then S 0.1-5 and TSi
# 20-200, the set on which the Peng constants fail most), pair 3 fCO2
# 100-3000 uatm.
#
# Usage: awk -v n=N -v pair=1|2|3 [-v seed=S] -f gen_river_input.awk > file
BEGIN {
  srand(seed == "" ? 20261231 : seed)
  printf "Station, S, TP, TSi, T, P, Tout, Pout, G1, G2\r\n"
  for (i = 1; i <= n; i++) {
    ta = 50 + 450 * rand()
    if (pair == 2) {
      s = 0.1 + 4.9 * rand(); tsi = 20 + 180 * rand(); g2 = sprintf("%.4f", 7 + 2 * rand())
    } else {
      s = 0.05 + 4.95 * rand(); tsi = 200 * rand()
      g2 = pair == 3 ? sprintf("%.1f", 100 + 2900 * rand()) : sprintf("%.2f", ta * (0.6 + 0.7 * rand()))
    }
    printf "\"R%d\", %.3f, %.2f, %.1f, %.2f, 0, %.2f, 0, %.2f, %s\r\n", i, s, 3 * rand(), tsi,
      30 * rand(), 30 * rand(), ta, g2
  }
}
