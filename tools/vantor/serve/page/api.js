// Talks to the server: reads are GET with a query, changes are POST with the revision this page
// shows. The session's token travels in the cookie the printed address set.

export class ApiError extends Error {
  constructor(status, body) {
    super(body && body.error ? body.error : `the server answered ${status}`);
    this.status = status;
    this.body = body || {};
  }
}

export class Api {
  constructor() {
    this.revision = 0;
    // Called when the model is at another revision than this page shows.
    this.onStale = () => {};
  }

  async read(command, params = {}) {
    const query = new URLSearchParams(params).toString();
    const answer = await this.#send(`/api/${command}${query ? `?${query}` : ''}`, { method: 'GET' });
    // A read from before this page's last change may still answer an older revision.
    if (answer.revision > this.revision && this.revision) this.onStale(answer.revision);
    return answer;
  }

  async change(command, body = {}) {
    try {
      const answer = await this.#send(`/api/${command}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ ...body, revision: this.revision }),
      });
      this.revision = answer.revision;
      return answer;
    } catch (error) {
      if (error instanceof ApiError && error.status === 409) this.onStale(error.body.revision);
      throw error;
    }
  }

  async #send(url, init) {
    const response = await fetch(url, { ...init, credentials: 'same-origin', cache: 'no-store' });
    let body = null;
    try {
      body = await response.json();
    } catch {
      body = null;
    }
    if (!response.ok) throw new ApiError(response.status, body);
    return body;
  }
}
