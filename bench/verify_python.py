#!/usr/bin/python3
"""The Python module's results as one file of bytes, for comparing two builds.

Runs ventiq.solve over a grid of every pair, constants choice, bisulfate
choice and pH scale on generated samples (with NaN inputs and failing
samples among them) and writes a digest of every result array (the error codes
included) to OUT, one line per case and name. Two builds agree when their
files are the same:

  PYTHONPATH=ref/python /usr/bin/python3 bench/verify_python.py ref.txt
  PYTHONPATH=new/python /usr/bin/python3 bench/verify_python.py new.txt
  cmp ref.txt new.txt
"""

import hashlib
import sys

import numpy as np

import ventiq

PAIRS = [("ta", "tc"), ("ta", "ph"), ("ta", "fco2"), ("tc", "ph"), ("tc", "fco2"), ("ph", "fco2"),
         ("ta", "pco2"), ("tc", "pco2"), ("ph", "pco2")]
RANGES = {"ta": (2100, 2500), "tc": (1850, 2300), "ph": (7.2, 8.6), "fco2": (150, 1500),
          "pco2": (150, 1500)}


def samples(n, seed):
    rng = np.random.default_rng(seed)
    d = dict(sal=rng.uniform(0, 40, n), t=rng.uniform(-2, 35, n), p=rng.uniform(0, 6000, n),
             tp=rng.uniform(0, 3, n), tsi=rng.uniform(0, 150, n),
             t_out=rng.uniform(-2, 35, n), p_out=rng.uniform(0, 6000, n))
    d["sal"][::97] = 0.0
    d["t"][::89] = np.nan
    d["t"][5::211] = 400.0
    return d


def main(out_path):
    n = 3000
    with open(out_path, "w") as out:
        for k, pair in enumerate(PAIRS):
            base = samples(n, k)
            rng = np.random.default_rng(100 + k)
            for name in pair:
                base[name] = rng.uniform(*RANGES[name], n)
            if "fco2" in pair or "pco2" in pair:
                gas = "fco2" if "fco2" in pair else "pco2"
                base[gas][::53] = 1e5
            for constants in range(1, 9):
                scales = [None] if constants == 8 else [None, "total", "seawater", "free", "nbs"]
                kso4s = ["dickson"] if constants == 8 else ["dickson", "khoo"]
                for scale in scales:
                    for kso4 in kso4s:
                        for output in (True, False):
                            args = dict(base, constants=constants, kso4=kso4, scale=scale)
                            if not output:
                                del args["t_out"], args["p_out"]
                            result = ventiq.solve(**args)
                            for key in sorted(result):
                                digest = hashlib.sha256(np.ascontiguousarray(result[key]).tobytes())
                                out.write(f"{'-'.join(pair)} {constants} {scale} {kso4} {output} "
                                          f"{key} {digest.hexdigest()}\n")


if __name__ == "__main__":
    main(sys.argv[1])
