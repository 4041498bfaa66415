#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# velmoro-cli whois and check through real SOCKS servers from Debian's packages, all on 127.0.0.1,
# relaying to the tests' own WHOIS and RDAP servers: dante (SOCKS 4 and 5), microsocks (SOCKS 5
# with and without a user and password) and ssh -D against a throwaway sshd (SOCKS 4A). Prints
# each query's time.
# Usage: real-proxies.sh VELMORO_CLI [WINDOW_TESTS]
set -euo pipefail
cli=$1
window_tests=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "needs root for sshd and danted; skipped"
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
wait_port() {
  for _ in $(seq 100); do
    if /usr/bin/python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$1),0.2)" \
        2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "nothing listens on port $1"; return 1
}

"$here/test-whois-server.py" "$work/whois.port" & pids+=($!)
"$here/../availability/test-rdap-server.py" "$work/rdap.port" & pids+=($!)
for _ in $(seq 50); do [ -s "$work/whois.port" ] && [ -s "$work/rdap.port" ] && break; sleep 0.1; done
whois_port=$(cat "$work/whois.port")
rdap_port=$(cat "$work/rdap.port")

dante_port=$(free_port)
cat > "$work/danted.conf" <<CONF
logoutput: $work/danted.log
internal: 127.0.0.1 port = $dante_port
external: 127.0.0.1
clientmethod: none
socksmethod: none
user.privileged: root
user.unprivileged: nobody
client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }
socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }
socks block { from: 0.0.0.0/0 to: 0.0.0.0/0 }
CONF
danted -f "$work/danted.conf" -p "$work/danted.pid" & pids+=($!)

open_port=$(free_port)
microsocks -i 127.0.0.1 -p "$open_port" >/dev/null 2>&1 & pids+=($!)
auth_port=$(free_port)
microsocks -i 127.0.0.1 -p "$auth_port" -u velmoro -P 'pass word' >/dev/null 2>&1 & pids+=($!)

sshd_port=$(free_port)
ssh_socks_port=$(free_port)
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
mkdir -p /run/sshd
cat > "$work/sshd_config" <<CONF
ListenAddress 127.0.0.1:$sshd_port
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
AllowTcpForwarding yes
PidFile none
CONF
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" & pids+=($!)
wait_port "$sshd_port"
ssh -N -D "127.0.0.1:$ssh_socks_port" -p "$sshd_port" -i "$work/client_key" \
  -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null \
  -o ExitOnForwardFailure=yes -o LogLevel=ERROR root@127.0.0.1 & pids+=($!)

for port in "$dante_port" "$open_port" "$auth_port" "$ssh_socks_port"; do wait_port "$port"; done

expected=$(printf 'Test WHOIS server\r\nQuery: VELMORO.com\r\nDomain not found.\r')
failures=0
query() {
  local name=$1; shift
  local started ended answer
  started=$(date +%s%N)
  if answer=$("$@" VELMORO.com 2>"$work/err"); then
    ended=$(date +%s%N)
    if [ "$answer" = "$expected" ]; then
      printf '%-34s ok  %6.1f ms\n' "$name" "$(( (ended - started) / 10000 ))e-2"
      return
    fi
  fi
  echo "$name: FAILED: $(cat "$work/err") ${answer:-}"
  failures=$((failures + 1))
}

server="--server 127.0.0.1:$whois_port"
query "direct" "$cli" whois $server
query "dante, SOCKS 4" "$cli" whois $server --proxy "socks4://127.0.0.1:$dante_port"
query "dante, SOCKS 5" "$cli" whois $server --proxy "socks5://127.0.0.1:$dante_port"
query "microsocks, SOCKS 5" "$cli" whois $server --proxy "socks5://127.0.0.1:$open_port"
VELMORO_PROXY_PASSWORD='pass word' query "microsocks, SOCKS 5, user+password" \
  "$cli" whois $server --proxy "socks5://127.0.0.1:$auth_port" --proxy-user velmoro
query "ssh -D, SOCKS 4A" "$cli" whois --server "localhost:$whois_port" \
  --proxy "socks4a://127.0.0.1:$ssh_socks_port"
query "ssh -D, SOCKS 5" "$cli" whois --server "localhost:$whois_port" \
  --proxy "socks5://127.0.0.1:$ssh_socks_port"

# A wrong password is refused by the proxy in its own words.
if VELMORO_PROXY_PASSWORD=wrong "$cli" whois $server --proxy "socks5://127.0.0.1:$auth_port" \
    --proxy-user velmoro VELMORO.com 2>"$work/err" >/dev/null; then
  echo "wrong password: FAILED: the query succeeded"; failures=$((failures + 1))
elif ! grep -q "Socks server authentication failed." "$work/err"; then
  echo "wrong password: FAILED: $(cat "$work/err")"; failures=$((failures + 1))
else
  echo "microsocks, wrong password         refused: Socks server authentication failed."
fi

# velmoro-cli check asks RDAP through the same proxies; SOCKS 4A and 5 pass the host name on.
expected_check=$(printf 'freevelmoro.com\tfree\trdap\tHTTP 404\nvelmoro.com\ttaken\trdap\tHTTP 200')
check() {
  local name=$1 host=$2; shift 2
  local answer
  if answer=$("$cli" check --source rdap --no-cache --rdap-base "http://$host:$rdap_port/rdap/" \
      "$@" freevelmoro velmoro 2>"$work/err") && [ "$answer" = "$expected_check" ]; then
    printf '%-34s ok\n' "$name"
  else
    echo "$name: FAILED: $(cat "$work/err") ${answer:-}"; failures=$((failures + 1))
  fi
}
check "check, direct" 127.0.0.1
check "check, dante, SOCKS 4" 127.0.0.1 --proxy "socks4://127.0.0.1:$dante_port"
VELMORO_PROXY_PASSWORD='pass word' check "check, microsocks, SOCKS 5, password" 127.0.0.1 \
  --proxy "socks5://127.0.0.1:$auth_port" --proxy-user velmoro
check "check, ssh -D, SOCKS 4A" localhost --proxy "socks4a://127.0.0.1:$ssh_socks_port"
# The queries do go through the proxy: one that refuses the password leaves every name unknown.
refused=$(VELMORO_PROXY_PASSWORD=wrong "$cli" check --source rdap --no-cache \
  --rdap-base "http://127.0.0.1:$rdap_port/" --proxy "socks5://127.0.0.1:$auth_port" \
  --proxy-user velmoro freevelmoro velmoro | cut -f2 | paste -sd ' ')
if [ "$refused" = "unknown unknown" ]; then
  echo "check, microsocks, wrong password  unknown"
else
  echo "check, wrong password: FAILED: $refused"; failures=$((failures + 1))
fi

# The window's handlers through the same proxies.
if [ -n "$window_tests" ]; then
  VELMORO_REAL_WHOIS="127.0.0.1:$whois_port" \
  VELMORO_REAL_PROXIES="1=127.0.0.1:$dante_port 2=127.0.0.1:$ssh_socks_port 3=127.0.0.1:$open_port" \
    "$window_tests" --gtest_filter='RealProxies.*' || failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
