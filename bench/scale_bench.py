#!/usr/bin/python3
"""Scale of ventiq.xarray.solve on a dask.distributed LocalCluster.

A CMIP-style field (talk and dic in mol m-3, thetao as potential temperature
in degC, so, depth in m, lat and lon) of POINTS points is written once to a
NetCDF file, then for each number of worker processes (one thread each):

1. every result read lazily from the file and written to Zarr (each chunk
   solved once, its variables written by the workers side by side);
2. four quantities (pH, CO3, omega aragonite, fCO2 at input conditions)
   written to NetCDF, as a modelling workflow would.

Printed per worker count: wall time, points per second, speed-up over one
worker, the peak resident memory of the largest worker, and the overhead of
a chunk: the cluster's time on one worker less the same solve in this
process on one thread, per chunk. Then the same on one worker of --threaded
threads (its memory with that many chunks in flight), and an estimate of
10^10 points on 100 workers from the rate per worker of the largest cluster.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/scale_bench.py
           [--points 10000000] [--workers 1,2,4,8,14] [--chunk 250000] [--dir DIR]
           [--threaded 14]
"""

import argparse
import os
import shutil
import tempfile
import time

import numpy as np

FOUR = ["ph_in", "co3_in", "omega_aragonite_in", "fco2_in"]


def make_field(path, points, chunk):
    """The field on (time, lev, lat, lon) with lon 1000 and lat 100 long."""
    import xarray as xr

    nlon, nlat, nlev = 1000, 100, 10
    ntime = max(1, points // (nlon * nlat * nlev))
    lev = np.linspace(5, 4000, nlev)
    lat = np.linspace(-75, 75, nlat)
    lon = np.linspace(0, 360, nlon, endpoint=False)
    shape = (ntime, nlev, nlat, nlon)
    dims = ("time", "lev", "lat", "lon")
    d = lev[None, :, None, None]
    la = lat[None, None, :, None]
    lo = lon[None, None, None, :]
    tt = np.arange(ntime)[:, None, None, None]
    thetao = 26 * np.cos(np.radians(la)) * np.exp(-d / 900) + 1.2 + 0.1 * np.sin(tt + lo / 50)
    so = 34.6 + 0.6 * np.sin(np.radians(lo)) * np.exp(-d / 1500) + 0 * tt
    talk = 2.33 + 0.05 * np.cos(np.radians(lo)) + 0.03 * d / 4000 + 0 * tt
    dic = 2.0 + 0.25 * d / 4000 - 0.004 * thetao
    field = xr.Dataset(
        {"talk": (dims, np.broadcast_to(talk, shape).astype(np.float32), {"units": "mol m-3"}),
         "dic": (dims, np.broadcast_to(dic, shape).astype(np.float32), {"units": "mol m-3"}),
         "thetao": (dims, np.broadcast_to(thetao, shape).astype(np.float32),
                    {"units": "degC", "standard_name": "sea_water_potential_temperature"}),
         "so": (dims, np.broadcast_to(so, shape).astype(np.float32),
                {"units": "0.001", "standard_name": "sea_water_salinity"})},
        coords={"time": np.arange(ntime), "lev": ("lev", lev, {"units": "m", "positive": "down"}),
                "lat": ("lat", lat, {"standard_name": "latitude"}),
                "lon": ("lon", lon, {"standard_name": "longitude"})})
    lats = max(1, chunk // (nlon * nlev))
    encoding = {v: {"chunksizes": (1, nlev, min(lats, nlat), nlon)} for v in field.data_vars}
    field.to_netcdf(path, encoding=encoding)
    return field.sizes["time"] * nlev * nlat * nlon, {"time": 1, "lat": lats}


def solve(data, quantities=None, threads=None):
    import ventiq.xarray

    return ventiq.xarray.solve(data, ta="talk", tc="dic", sal="so", t="thetao", p="lev",
                               quantities=quantities, threads=threads)


def peak_memory():
    """The peak resident memory of this process in bytes (VmHWM: getrusage's
    maximum would carry the parent's over the fork and exec of a worker)."""
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def run_cluster(workers, source, chunks, out_dir, threads=1):
    import distributed
    import xarray as xr

    times = {}
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                                  dashboard_address=":0", local_directory=out_dir) as cluster, \
            distributed.Client(cluster) as client:
        with xr.open_dataset(source, chunks=chunks) as data:
            # warm the workers (imports) on a small piece
            solve(data.isel(time=0, lat=slice(0, 2)), FOUR).compute()
            zarr = os.path.join(out_dir, f"all-{workers}.zarr")
            start = time.perf_counter()
            solve(data).to_zarr(zarr)
            times["every result to Zarr"] = time.perf_counter() - start
            shutil.rmtree(zarr)
            netcdf = os.path.join(out_dir, f"four-{workers}.nc")
            start = time.perf_counter()
            solve(data, FOUR).to_netcdf(netcdf)
            times["four quantities to NetCDF"] = time.perf_counter() - start
            os.remove(netcdf)
        memory = max(client.run(peak_memory).values())
    return times, memory


def in_process_one_thread(source, chunks):
    """The same solve of every result in this process on one thread, without
    a cluster or a write: the work the cluster shares out."""
    import xarray as xr

    with xr.open_dataset(source) as data:
        data = data.load()
        start = time.perf_counter()
        solve(data, threads=1)
        return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=10_000_000)
    parser.add_argument("--workers", default="1,2,4,8,14")
    parser.add_argument("--chunk", type=int, default=250_000, help="points per chunk")
    parser.add_argument("--dir", default=None, help="scratch directory (default: a temporary one)")
    parser.add_argument("--threaded", type=int, default=14,
                        help="threads of one worker in a last run (0: none)")
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="ventiq-scale-", dir=args.dir)
    try:
        source = os.path.join(scratch, "field.nc")
        points, chunks = make_field(source, args.points, args.chunk)
        per_chunk = chunks["lat"] * 10 * 1000
        n_chunks = -(-points // per_chunk)
        print(f"field: {points} points, {n_chunks} chunks of {per_chunk} points, "
              f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
        alone = in_process_one_thread(source, chunks)
        print(f"in process, one thread, every result, no write: {alone:.1f} s "
              f"({points / alone / 1e6:.2f} M points/s)")
        first = {}
        rate = None
        for workers in (int(w) for w in args.workers.split(",")):
            times, memory = run_cluster(workers, source, chunks, scratch)
            for label, seconds in times.items():
                first.setdefault(label, seconds)
                speedup = first[label] / seconds
                print(f"{workers:2d} workers, {label}: {seconds:6.1f} s, "
                      f"{points / seconds / 1e6:5.2f} M points/s, speed-up {speedup:4.1f}x")
            print(f"{workers:2d} workers: peak memory of a worker {memory / 2**20:.0f} MiB")
            if workers == 1:
                overhead = (times["every result to Zarr"] - alone) / n_chunks
                print(f" 1 worker: overhead per chunk (read, schedule, write) "
                      f"{overhead * 1000:.0f} ms")
            rate = points / times["every result to Zarr"] / workers
        if args.threaded:
            times, memory = run_cluster(1, source, chunks, scratch, threads=args.threaded)
            for label, seconds in times.items():
                print(f" 1 worker of {args.threaded} threads, {label}: {seconds:6.1f} s, "
                      f"{points / seconds / 1e6:5.2f} M points/s")
            print(f" 1 worker of {args.threaded} threads: peak memory {memory / 2**20:.0f} MiB")
        if rate:
            print(f"estimate: 10^10 points, every result, on 100 workers at "
                  f"{rate / 1e6:.2f} M points/s each: {1e10 / (100 * rate) / 60:.0f} min")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
